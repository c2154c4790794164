#pragma once
// The JPEG 2000 codec module "j2k-codec.dll": the signatures of its exports,
// for callers that resolve them with GetProcAddress. A source is opened from
// a file or from a pair of reader callbacks, asked for its size and decoded
// into a caller-owned buffer. Errors are codes; J2K_getLastError gives the
// last one of the calling thread and J2K_getErrorStr words it.
//
// Decode options are "key=value" pairs separated by commas: "bpp=4" gives
// 4 bytes a pixel (B, G, R, A), "bpp=3" B, G, R; "rl=n" decodes at
// resolution level n (0 the full size, each level halving it).

#include "win/types.h"

#define J2K_SUCCESS 0
#define J2K_ERR_ARGUMENT 1
#define J2K_ERR_READ 2
#define J2K_ERR_FORMAT 3
#define J2K_ERR_DECODE 4
#define J2K_ERR_UNSUPPORTED 5
#define J2K_ERR_BUFFER 6

// The open source; opaque to the caller.
typedef void* J2K_Handle;

// count bytes into buffer; returns the bytes delivered (0 at the end).
typedef int (*J2K_ReadCallback)(void* buffer, int count, void* file);
// Moves to offset from the start; 0 on success.
typedef int (*J2K_SeekCallback)(void* file, int offset);

// Version as 0xMMmm.
typedef int (*J2K_getVersion_fn)();
// Reads the whole source through the callbacks, starting at offset 0; null
// on failure. Sources past 256 MB are refused.
typedef J2K_Handle (*J2K_OpenCustom_fn)(J2K_ReadCallback read, J2K_SeekCallback seek, void* file);
typedef J2K_Handle (*J2K_OpenFile_fn)(const char* path);
// Full-size width and height and the number of colour components.
typedef int (*J2K_GetInfo_fn)(J2K_Handle handle, int* width, int* height, int* components);
// The size at a resolution level.
typedef int (*J2K_GetResolutionDimensions_fn)(J2K_Handle handle, int level, int* width, int* height);
// Decodes into buffer (size bytes, rows pitch bytes apart, top row first);
// J2K_ERR_BUFFER when the buffer cannot hold the picture.
typedef int (*J2K_Decode_fn)(J2K_Handle handle, unsigned char* buffer, int size, const char* options,
                             int pitch);
typedef void (*J2K_Close_fn)(J2K_Handle handle);
typedef int (*J2K_getLastError_fn)();
typedef const char* (*J2K_getErrorStr_fn)(int code);
