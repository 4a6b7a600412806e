// The sizes of a grading: the size names in order and which of them is the base
// size the pattern is drawn in.
#pragma once

#include "platform/carray.h"
#include "platform/cstring.h"

class CArchive;
class CStdioFile;

class GRSizes : public CStringArray {
  DECLARE_SERIAL(GRSizes)

 public:
  GRSizes() = default;
  GRSizes(const GRSizes& other);
  GRSizes& operator=(const GRSizes& other);
  ~GRSizes() override = default;

  int GetBaseSize() const { return m_nBaseSize; }
  void SetBaseSize(int index) { m_nBaseSize = index; }

  // The base index follows its size by one step, whatever the count inserted or
  // removed; removing the base size itself leaves the index on the size after it.
  void InsertAt(int index, const CString& name, int count = 1);
  void InsertAt(int index, const char* name, int count = 1);
  void RemoveAt(int index, int count = 1);

  // Same number of sizes and the same base index.
  bool IsCompatible(const GRSizes& other) const;

  // The string array record, then the base index (signed 32 bits).
  void Serialize(CArchive& ar) override;

  // The size header of a ".grl" file: the size count, the base index, one name a line.
  // Reading empties the names first; a count line that does not match reads as no
  // sizes, a base line that does not match leaves the base index, and reading stops
  // at the end of the file.
  void Import(CStdioFile& file);
  void Export(CStdioFile& file) const;

 private:
  int m_nBaseSize = 0;
};
