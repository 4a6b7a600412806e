// The ink-jet raster spool file "tavelcor.og": a 28-byte header (signature 194, the
// number of raster lines, the bytes per line, four reserved words), one record per
// raster line ("~Y01", the line's bitmap, "~Y02") and the trailer "~Y05", all
// little-endian.
//
// The file lives in a folder of this run's own, made under the temporary folder for
// its owner alone, so no other user can put a file or a link in its place; it is made
// without following a link and goes with its folder when the program ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

constexpr DWORD kSpoolSignature = 194;
constexpr DWORD kSpoolSignatureUncompressed = 192;  // read, never written
constexpr std::size_t kSpoolHeaderBytes = 28;
inline constexpr char kSpoolLineStart[] = "~Y01";
inline constexpr char kSpoolLineEnd[] = "~Y02";
inline constexpr char kSpoolTrailer[] = "~Y05";
inline constexpr const char* kSpoolFileName = "tavelcor.og";
// The most the reader takes into memory; the writer refuses a marker that needs more.
constexpr std::uint64_t kSpoolMaxBytes = std::uint64_t{1} << 30;

// This run's spool folder, made on first use; "" when it cannot be made.
std::string SpoolFolder();
// The spool file in it ("" without a folder).
std::string SpoolFilePath();

// A new file at path for writing, created exclusively (an older file of that name is
// removed first; a link there is not followed); -1 when it cannot be made.
int CreateSpoolFile(const std::string& path);

// What the plot dialog reads of a spool file: the signature and everything after the
// header.
struct SpoolData {
  DWORD signature = 0;
  std::vector<BYTE> data;
};
enum class SpoolReadResult { ok, cannotOpen, badSignature };
// Only a plain file is read, not through a link, and at most kSpoolMaxBytes of it.
SpoolReadResult ReadSpoolFile(const std::string& path, SpoolData& out);
