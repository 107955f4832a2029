// One row of a node's collection table: a named collection of child nodes for a repeated capability.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CNode;

struct CollectionDescriptor {
    std::string name;
    // Makes a new child node; the caller takes the first reference to it.
    std::function<CNode*()> createChild;
    // The collection's default physical names.
    std::function<std::vector<std::string>()> defaultNames;
};
