// One host argument as a SymPy object.
#include "kulsympy.h"

PyObject *hostValueToSympy(const HostArray *value) noexcept {
  // A wrapped Python object is taken as it is, before any test of kind.
  if (auto *object = static_cast<PyObject *>(klGetCStruct(pyobject_sid, value))) {
    py_inc_ref(object);
    return object;
  }
  if (klIsDouble(value) && klGetNumberOfElements(value) > 0)
    return numberToSympy(klGetDoublesRO(value)[0]);
  return nullptr;
}
