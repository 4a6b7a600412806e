// Loaded by the tests: a class that exists only while this module is loaded.
#include "platform/archive.h"
#include "platform/object.h"

class CModuleThing : public CObject {
  DECLARE_SERIAL(CModuleThing)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << value;
    else ar >> value;
  }
  int value = 0;
};

IMPLEMENT_SERIAL(CModuleThing, CObject, 3)
