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

/* Record code of the geometry notifications (settings source 2), and its subcodes. */
#define TARVEX_NOTIFY_RECORDS 102
#define TARVEX_RECORDS_START 2004 /* count 20, no data */
#define TARVEX_RECORDS_BATCH 2005 /* count 48, data: the TarvexBatch */
#define TARVEX_RECORDS_END 2006   /* count 20, no data */
#define TARVEX_BATCH_CAPACITY 400

/* Kinds of geometry record. Points are machine points: the job's, turned and shifted,
   with the origin offsets added. */
#define TARVEX_LINE_PIECE 1     /* piece */
#define TARVEX_ARC_PIECE 2      /* piece */
#define TARVEX_HELIX_PIECE 3    /* piece */
#define TARVEX_SPLINE_PIECE 4   /* piece; a two-axis piece starts at z 0 */
#define TARVEX_BEZIER_PIECE 5   /* piece */
#define TARVEX_WHOLE_ARC 6      /* arc */
#define TARVEX_MARK 7           /* mark */
#define TARVEX_PICTURE_START 8  /* picture */
#define TARVEX_PICTURE_BLOCK 9  /* block: rows of the raster width, or raw bytes */
#define TARVEX_PICTURE_END 10   /* end: 0 for a complete picture */
#define TARVEX_EMPTY_RECORD 11
#define TARVEX_RAPID_PIECE 12   /* piece of a line given with its mode flag set */
#define TARVEX_ARC3_PIECE 13    /* piece */
#define TARVEX_DRILL 14         /* drill */

/* One record, 80 bytes. tool: the current tool while the pen is down, 0 while it is up;
   negated in a whole arc while cutter compensation is on. */
typedef struct TarvexRecord {
  int32_t kind;
  int32_t tool;
  union {
    struct {
      double start[3], end[3];
    } piece;
    struct {
      double start[3], centre[2], radius, startAngle, endAngle, step;
    } arc;
    struct {
      double point[3];
      int32_t code;
    } mark;
    struct {
      double point[3], pixelSize[2];
      int32_t width, height, mode, flags, extra;
    } picture;
    struct {
      int32_t count;
      const void* data; /* valid while the batch is being handled */
    } block;
    struct {
      int32_t status;
    } end;
    struct {
      double x, y, first, x2, y2, second;
    } drill;
    char size[72];
  } u;
} TarvexRecord;

typedef struct TarvexBatch {
  int32_t capacity;
  int32_t count;
  TarvexRecord records[TARVEX_BATCH_CAPACITY];
} TarvexBatch;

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
     pause), or a negative number to refuse the job. A TARVEX_RECORDS_BATCH record's data
     is the TarvexBatch, to be copied before the call returns. It must not call back into
     the context. The answer to other records is ignored.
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
/* How near (job units) the path must come to the break point; TarvexBreakXYZ sets 7.62.
   A value that is not a positive finite number is ignored. */
TARVEX_API int TarvexBreakTolerance(TarvexContext* handle, double tolerance);
TARVEX_API int TarvexEnd(TarvexContext* handle);
TARVEX_API int TarvexGetFileType(const char* data, int length);
TARVEX_API double TarvexGetSetInfo(TarvexContext* handle, int code, double value);
TARVEX_API int TarvexDllGetVersion(TarvexVersionInfo* info);

#ifdef __cplusplus
}
#endif

#endif
