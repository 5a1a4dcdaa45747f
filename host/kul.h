/*
 * The host application's plug-in and array interface (libkul.so), as this
 * plug-in consumes it. Only what the plug-in calls is declared here.
 *
 * A HostArray is an opaque handle of a host value: a double array (real or
 * complex), a character array, a string array or a C-struct (a pointer tagged
 * with a 32-bit type id). Sizes are 64-bit. Every call runs on the host's
 * command thread.
 */
#ifndef KUL_H
#define KUL_H

/* A C header: C's headers, typedefs and (void) lists stay. */
/* NOLINTBEGIN(modernize-deprecated-headers,modernize-use-using,modernize-redundant-void-arg) */
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
#define KUL_NORETURN [[noreturn]]
#else
#define KUL_NORETURN _Noreturn
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HostArray HostArray;

/* ---- calls from the host into a plug-in ------------------------------- */

/* A command handler. The host passes at least one output slot on every call,
 * also when numOutputs is 0; a handler returns a value only by storing a new
 * host value into outputs[0], and reports an error only through a call that
 * does not return. */
typedef void (*CommandHandler)(int32_t numOutputs, HostArray **outputs, int32_t numInputs,
                               const HostArray **inputs);

/* One row of a plug-in's command table: three pointer-size fields, no gaps.
 * The table ends with a row whose name is the empty text (not null). */
typedef struct CommandEntry {
  const char *name;       /* NUL-terminated UTF-8 */
  CommandHandler handler; /* null in the end row */
  const char *help;       /* NUL-terminated UTF-8, or null */
} CommandEntry;

/* The entry points a plug-in exports, looked up by these names. */
typedef int (*PluginInitLibFunction)(void);
typedef int (*PluginInitFunction)(void);
typedef int (*PluginFiniFunction)(void);
typedef CommandEntry *(*PluginFunctionsFunction)(void);

/* ---- kinds and sizes --------------------------------------------------- */

bool klIsRealDouble(const HostArray *v); /* double array without imaginary part */
bool klIsDouble(const HostArray *v);     /* double array, real or complex */
bool klIsChar(const HostArray *v);       /* character array */
bool klIsString(const HostArray *v);     /* string array */
size_t klGetNumberOfElements(const HostArray *v);
size_t klGetM(const HostArray *v); /* rows */
size_t klGetN(const HostArray *v); /* columns */

/* ---- element data, lent for the duration of the command ---------------- */

/* The real parts, element-count many, in the host's storage order; null for a
 * value that is not a double array. */
const double *klGetDoublesRO(const HostArray *v);
/* klGetN(v) bytes of UTF-8 of a 1 x N character row, not terminated; null for
 * a value that is not a character array. */
const char *klGetCharsRO(const HostArray *v);
/* The zero-terminated UTF-8 text of one element of a string array; null for
 * another kind of value or an index past its end. */
const char *klGetString(const HostArray *v, size_t index);

/* ---- C-structs ---------------------------------------------------------- */

/* A new host value holding p under typeId. For a Python object it takes over
 * one reference: the host releases it when the value dies. */
HostArray *klCreateCStruct(int32_t typeId, void *p);
/* The pointer held by a C-struct of that type id, else null. Lent: the
 * caller never releases it. */
void *klGetCStruct(int32_t typeId, const HostArray *v);

/* ---- workspace, console, errors ---------------------------------------- */

/* Stores v under name in the host workspace (flag 1: the caller's workspace),
 * replacing any earlier value; the workspace takes over v. */
int klAddVariable(const char *name, HostArray *v, int flag);
/* printf-style output on the host console. */
int klPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* Reports message as the running command's error. Does not return: the host
 * abandons the command and discards any output already set. */
KUL_NORETURN void klErrMsgTxt(const char *message);

#ifdef __cplusplus
}
#endif

/* NOLINTEND(modernize-deprecated-headers,modernize-use-using,modernize-redundant-void-arg) */

#endif /* KUL_H */
