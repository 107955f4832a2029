// The interface templates of the driver class, with their 266 wrappers, compiled once.
#include "driver/quordmm/quordmm.h"

#define QUOR_INSTANTIATE_FACE(...) template class __VA_ARGS__;
QUOR_FACE_TEMPLATES(QUOR_INSTANTIATE_FACE, QUORDmm)
#undef QUOR_INSTANTIATE_FACE
