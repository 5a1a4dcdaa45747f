/*
 * The host's Python bridge (libkulPython.so), as this plug-in consumes it.
 *
 * Each operation mirrors the CPython function named beside it, with its
 * reference rules: a *new* result is one reference the caller must release
 * or hand on, a *borrowed* one must not be released. A null result means a
 * Python exception is pending. Until InitializePyRoot() has run, every
 * function-pointer variable below is null and pyobject_sid holds no type id.
 */
#ifndef KULPYTHON_H
#define KULPYTHON_H

/* A C header: C's headers, typedefs and (void) lists stay. */
/* NOLINTBEGIN(modernize-deprecated-headers,modernize-use-using,modernize-redundant-void-arg) */
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
#define KULPYTHON_NORETURN [[noreturn]]
#else
#define KULPYTHON_NORETURN _Noreturn
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque here: the plug-in never looks inside a Python object. The tag is
 * CPython's own, so that this declaration and Python.h agree. */
typedef struct _object PyObject; /* NOLINT(bugprone-reserved-identifier) */

/* Set in nargsf when the argument array has one writable slot before
 * args[0] that the callee may use during the call. */
#ifndef PY_VECTORCALL_ARGUMENTS_OFFSET
#define PY_VECTORCALL_ARGUMENTS_OFFSET ((size_t)1 << 63)
#endif

/* Brings up the embedded interpreter on the first call; later calls only
 * return. The result carries no meaning. */
int InitializePyRoot(void);

/* The type id under which the host holds a PyObject* in a C-struct. */
extern int32_t pyobject_sid;

/* PyImport_ImportModule: new module, or null. */
extern PyObject *(*pyimport_import_module)(const char *name);
/* PyObject_GetAttrString: new, or null. */
extern PyObject *(*pyobject_get_attr_string)(PyObject *o, const char *name);
/* PyObject_Call: new, or null. kwargs is always null here. */
extern PyObject *(*pyobject_call)(PyObject *callable, PyObject *args, PyObject *kwargs);
/* PyLong_FromLong, PyFloat_FromDouble: new, or null. */
extern PyObject *(*pylong_from_long)(int64_t value);
extern PyObject *(*pyfloat_from_double)(double value);
/* PyTuple_New: new, or null. */
extern PyObject *(*pytuple_new)(ptrdiff_t size);
/* PyTuple_SetItem: takes over item, also when it fails. */
extern int (*pytuple_set_item)(PyObject *tuple, ptrdiff_t index, PyObject *item);
/* PyTuple_GetItem: borrowed item, or null. */
extern PyObject *(*pytuple_get_item)(PyObject *tuple, ptrdiff_t index);
/* PyTuple_Size: the item count, or -1 with an error pending for a non-tuple. */
extern ptrdiff_t (*pytuple_size)(PyObject *tuple);
/* PyUnicode_FromStringAndSize: new text object from UTF-8 bytes, or null. */
extern PyObject *(*pyunicode_from_string_and_size)(const char *bytes, ptrdiff_t size);
/* PyUnicode_AsUTF8: UTF-8 text owned by s, or null. */
extern const char *(*pyunicode_as_utf8)(PyObject *s);
/* PyObject_Str: new, or null. */
extern PyObject *(*pyobject_str)(PyObject *o);
/* Py_IncRef, Py_DecRef: null is ignored. */
extern void (*py_inc_ref)(PyObject *o);
extern void (*py_dec_ref)(PyObject *o);
/* PyErr_Clear: drops the pending exception, if any. */
extern void (*pyerr_clear)(void);

/* PyObject_Vectorcall: args holds nargs borrowed references (nargsf is nargs,
 * optionally with PY_VECTORCALL_ARGUMENTS_OFFSET); kwnames is null. New, or
 * null. */
PyObject *pyobject_vectorcall_pack(PyObject *callable, PyObject *const *args, size_t nargsf,
                                   PyObject *kwnames);

/* Turns the pending Python exception into the running command's host error
 * and clears it. Does not return. */
KULPYTHON_NORETURN void Raise_PyErr(void);

#ifdef __cplusplus
}
#endif

/* NOLINTEND(modernize-deprecated-headers,modernize-use-using,modernize-redundant-void-arg) */

#endif /* KULPYTHON_H */
