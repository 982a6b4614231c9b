#pragma once
// The LZ77 variant that R2004 drawing files compress their pages with (compression type 2).
//
// A stream is a literal run, then instructions until the end mark 0x11. Each instruction copies
// bytes from earlier output (a distance back) and is followed by up to three literals counted in
// its low two bits, or, when those are zero, by a literal run of its own:
//
//   literal run  0x01..0x0F: n + 3 bytes; 0x00: each further 0x00 adds 0xFF, the first non-zero
//                byte b ends it, 18 + b bytes in all; a byte from 0x10 up starts no run
//   0x10         length 9 + long count, then offset bytes; distance 0x4000 + offset
//   0x11         end of the stream (the writer adds two zero bytes after it)
//   0x12..0x1F   length (op & 0x0F) + 2, then offset bytes; distance 0x4000 + offset
//   0x20         length 0x21 + long count, then offset bytes; distance 1 + offset
//   0x21..0x3F   length op - 0x1E, then offset bytes; distance 1 + offset
//   0x40..0xFF   length (op >> 4) - 1; one byte b follows; distance 1 + (b << 2 | (op >> 2 & 3));
//                the literals are counted in op's low two bits
//   offset bytes two bytes b0 b1: offset (b0 >> 2) | b1 << 6; literals counted in b0's low two bits
//   long count   a byte b; when it is 0, each further 0x00 adds 0xFF and the first non-zero byte
//                ends it, 0xFF + that byte in all
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "rx/export.h"

namespace cadhost::db::dwg {

// Decompresses the stream src[0, size) into out, which then holds at most maxSize bytes. False,
// with the reason in error, when the stream ends before its end mark, refers before the start of
// the output, or would produce more than maxSize bytes; out then holds what was produced so far.
CADHOST_API bool dwgDecompress(const uint8_t* src, size_t size, size_t maxSize, std::vector<uint8_t>& out,
                               std::string& error);

// The stream for data[0, size), with its end mark: deterministic for the same input. The stream
// of every input decompresses back to the same bytes, except for inputs of one to three bytes,
// which the format cannot express (a stream starts with at least four literals or none): for
// those the answer is empty.
CADHOST_API std::vector<uint8_t> dwgCompress(const uint8_t* data, size_t size);

}  // namespace cadhost::db::dwg
