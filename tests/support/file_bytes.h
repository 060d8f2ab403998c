#pragma once
// Whole files as bytes, for tests that write a fixture or check what the program wrote.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/uni_file.h"
#include "platform/utf8.h"

using Bytes = std::vector<uint8_t>;

// The file's bytes; empty when it cannot be opened.
inline Bytes ReadFileBytes(const std::u16string& path) {
    Bytes bytes;
    FILE* file = UniFopen(path.c_str(), u"rb");
    if (file == nullptr)
        return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

inline void WriteFileBytes(const std::u16string& path, const Bytes& bytes) {
    FILE* file = UniFopen(path.c_str(), u"wb");
    ASSERT_NE(file, nullptr) << Utf8FromUtf16(path);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
