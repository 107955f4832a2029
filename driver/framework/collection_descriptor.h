// One row of a node's collection table: a named collection of child nodes for a repeated capability.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CNode;

struct CollectionDescriptor {
    std::string name;
    // Makes a new child node with its physical name and 0-based index in the collection; the caller takes the
    // first reference to it.
    std::function<CNode*(const std::string& physicalName, int32_t index)> createChild;
    // The collection's default physical names.
    std::function<std::vector<std::string>()> defaultNames;
};
