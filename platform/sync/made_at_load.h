// State the process keeps for good, made while the library loads rather than by its first caller. A function-local
// static is made under a guard of the C++ run-time that its first caller holds while it builds the object; a child
// forked meanwhile, which has only the forking thread, would wait for that guard for good. An object of this class
// at namespace scope calls the accessor while the library loads, before any thread can call in, so that every fork
// finds the state whole. The accessor keeps its static, so that code that runs at load before the object does (a
// static object of another file) finds the state too:
//
//     ThreadSlot<ErrorSlot>& ErrorSlots() { static ThreadSlot<ErrorSlot>& slots = *new ...; return slots; }
//     const MadeAtLoad kErrorSlotsMade(ErrorSlots);
#pragma once

class MadeAtLoad {
public:
    template <class Accessor>
    explicit MadeAtLoad(Accessor& accessor) {
        static_cast<void>(accessor());
    }
};
