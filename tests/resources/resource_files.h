#pragma once
// The files the build placed in the resource folder, read whole for the checks.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ResourcePath(const std::string& name) {
    return std::string(SG_RESOURCE_DIR) + "/" + name;
}

inline std::vector<uint8_t> ReadResource(const std::string& name) {
    std::ifstream in(ResourcePath(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
