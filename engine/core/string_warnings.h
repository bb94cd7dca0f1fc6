#pragma once
// GCC 12 at -O2 and above warns wrongly inside the standard library's own
// string copy code when a string is built by operator+ from a text and a
// temporary string: memcpy bounds "exceeding maximum object size", reads and
// offsets "out of the bounds" of the string, overlapping copies (GCC bugs
// 105329 and 105651). Code between these two macros is compiled without those
// four warnings, which then name the same bug one after another; keep the span
// to the function that triggers them.
#if defined(__GNUC__) && !defined(__clang__)
#define VK_GCC_STRING_FALSE_POSITIVES_OFF                                                                            \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")                          \
      _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"") _Pragma("GCC diagnostic ignored \"-Warray-bounds\"") \
          _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define VK_GCC_STRING_FALSE_POSITIVES_ON _Pragma("GCC diagnostic pop")
#else
#define VK_GCC_STRING_FALSE_POSITIVES_OFF
#define VK_GCC_STRING_FALSE_POSITIVES_ON
#endif
