#include "ORXFile.h"

#include <cstdio>

// The platform's file: a C stream, owned from ORXFOpen to ORXFClose.
struct ORXFile {
  std::FILE* stream;
};

HRESULT ORXFOpen(const char* path, const char* mode, ORXFile*& file) {
  file = nullptr;
  if (path == nullptr || mode == nullptr) return E_INVALIDARG;
  std::FILE* stream = std::fopen(path, mode);
  if (stream == nullptr) return E_FAIL;
  file = new ORXFile{stream};
  return S_OK;
}

HRESULT ORXFWrite(ORXFile* file, const void* buffer, std::size_t size) {
  if (file == nullptr) return E_INVALIDARG;
  if (size == 0) return S_OK;
  if (buffer == nullptr) return E_INVALIDARG;
  const std::size_t written = std::fwrite(buffer, 1, size, file->stream);
  return written == size ? S_OK : E_FAIL;
}

// Closes the stream and frees the file, also when the close reports an error.
HRESULT ORXFClose(ORXFile* file) {
  if (file == nullptr) return E_INVALIDARG;
  const int closed = std::fclose(file->stream);
  delete file;
  return closed == 0 ? S_OK : E_FAIL;
}
