// A registry in a fresh temporary system root, with helpers that write and read text values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/registry.h"
#include "support/temp_system_root.h"

class RegistryTest : public testing::Test {
protected:
    // Creates the key and stores `text` with its terminating zero, as callers of the registry do.
    static LSTATUS Write(HKEY root, const char* subKey, const char* name, const std::string& text,
                         DWORD type = REG_SZ) {
        HKEY key = nullptr;
        LSTATUS status =
            RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
        if (status != ERROR_SUCCESS) return status;
        status = RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
        return status;
    }

    // Reads a value whole, terminating zero included, and its type.
    static LSTATUS Read(HKEY root, const char* subKey, const char* name, std::string& bytes, DWORD* type = nullptr) {
        HKEY key = nullptr;
        LSTATUS status = RegOpenKeyEx(root, subKey, 0, KEY_READ, &key);
        if (status != ERROR_SUCCESS) return status;
        DWORD size = 0;
        status = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
        if (status == ERROR_SUCCESS) {
            bytes.assign(size, '\0');
            status = RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<BYTE*>(bytes.data()), &size);
        }
        RegCloseKey(key);
        return status;
    }

    // The text of a value without its terminating zero; "<error N>" when it cannot be read.
    static std::string Text(HKEY root, const char* subKey, const char* name) {
        std::string bytes;
        LSTATUS status = Read(root, subKey, name, bytes);
        if (status != ERROR_SUCCESS) return "<error " + std::to_string(status) + ">";
        if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
        return bytes;
    }

    TempSystemRoot root_;
};
