/* The job translator's flat interface: a host opens a context for one job, feeds its
   text in chunks and receives the controller's command text back, synchronously,
   through the notify callback of its TarvexHost. Plain C, so any host can bind it. */
#ifndef QUILLOMAR_TARVEX_H
#define QUILLOMAR_TARVEX_H

#include <stdint.h>

#if defined(__GNUC__)
#define TARVEX_API __attribute__((visibility("default")))
#else
#define TARVEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Record code of the translator's output, and its subcodes. */
#define TARVEX_NOTIFY_OUTPUT 101
#define TARVEX_OUTPUT_BYTES 2001 /* data/count: command text to send */
#define TARVEX_JOB_START 2002    /* count 24, no data */
#define TARVEX_JOB_END 2003      /* count 24, no data */

/* Job languages of TarvexGetFileType and TarvexStart. */
#define TARVEX_FILE_UNKNOWN 0
#define TARVEX_FILE_NC 1
#define TARVEX_FILE_HPGL 2
#define TARVEX_FILE_VELTO 3

/* Settings sources of TarvexStart: which output the context produces. */
#define TARVEX_SOURCE_TEXT 1
#define TARVEX_SOURCE_RECORDS 2

/* Bits of a step's status above the low byte (status >> 8). */
#define TARVEX_BREAK_REACHED 0x001
#define TARVEX_OUTPUT_REFUSED 0x400

typedef struct TarvexHost TarvexHost;
typedef struct TarvexContext TarvexContext;

/* One notification. The first three fields have the layout of a window notification
   header (sender, identifier 0, code). */
typedef struct TarvexNotify {
  TarvexHost* sender;
  uint32_t id;
  int32_t code;
  int32_t subcode;
  int32_t count;
  const char* data;
} TarvexNotify;

/* The receiver of a context's output: the window the records are sent to.
   notify: called on the translating thread for every record; for TARVEX_OUTPUT_BYTES
     it answers how many of the offered bytes it took (the rest is offered again after a
     pause), or a negative number to refuse the job. It must not call back into the
     context. The answer to other records is ignored.
   sleep: the pause between partial hand-overs; null sleeps the thread. Tests and hosts
     with their own clock put theirs here.
   user: the host's own pointer, untouched by the translator. */
struct TarvexHost {
  intptr_t (*notify)(TarvexHost* host, const TarvexNotify* record);
  void (*sleep)(TarvexHost* host, int milliseconds);
  void* user;
};

/* The version record; size must be 20. */
typedef struct TarvexVersionInfo {
  uint32_t size;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  uint32_t platform;
} TarvexVersionInfo;

/* Opens a context; null when the host is null, the file type or source is not one this
   library translates, or memory runs out. mode: bit 0 whole arcs, bits 1-3 report mask,
   bit 6 estimate per tool, bit 7 first hit, bit 8 output off (3 translates, 259 searches
   a restart point). options: the controller's option text, ended by the byte 4. */
TARVEX_API TarvexContext* TarvexStart(int settingsSource, TarvexHost* host, const char* settingsFile,
                                      int fileType, const char* options, unsigned mode);
/* Translates what it can of buffer[0 .. *length); *length receives the bytes consumed.
   The host moves the rest to the front of its next chunk. Status: low byte the reader's
   result, bits 8 and up the break events (TARVEX_BREAK_REACHED, TARVEX_OUTPUT_REFUSED). */
TARVEX_API int TarvexStep(TarvexContext* handle, char* buffer, int* length);
TARVEX_API int TarvexBreakSet(TarvexContext* handle, int breakFlags, unsigned mode);
TARVEX_API int TarvexBreakLine(TarvexContext* handle, int line);
TARVEX_API int TarvexBreakCmd(TarvexContext* handle, int command);
TARVEX_API int TarvexBreakXYZ(TarvexContext* handle, int axisMask, const double* point);
TARVEX_API int TarvexEnd(TarvexContext* handle);
TARVEX_API int TarvexGetFileType(const char* data, int length);
TARVEX_API double TarvexGetSetInfo(TarvexContext* handle, int code, double value);
TARVEX_API int TarvexDllGetVersion(TarvexVersionInfo* info);

#ifdef __cplusplus
}
#endif

#endif
