// Plain file output.
#pragma once

#include <cstddef>

#include "ORXResult.h"

struct ORXFile;

// Opens `path` with a C mode ("r", "w", "a", ...): S_OK and a file, or a
// negative result and a null file.
HRESULT ORXFOpen(const char* path, const char* mode, ORXFile*& file);
// Writes `size` bytes: S_OK when all were written.
HRESULT ORXFWrite(ORXFile* file, const void* buffer, std::size_t size);
HRESULT ORXFClose(ORXFile* file);
