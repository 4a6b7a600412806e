// The sizes of a grading: the size names in order and which of them is the base
// size the pattern is drawn in.
#pragma once

#include "platform/carray.h"
#include "platform/cstring.h"

class CArchive;
class CStdioFile;

class GRSizes;

// The size list of the grading dialogs: one row per size with a check box that ticks
// the base size. The desktop side implements it over its list control.
class GRSizeListCtrl {
 public:
  virtual ~GRSizeListCtrl() = default;
  virtual void DeleteAllItems() = 0;
  virtual void SetColumnWidth(int column, int width) = 0;
  // Appends a row with its data and its check-box state image (1 clear, 2 ticked);
  // returns its index.
  virtual int AppendItem(const CString& text, GRSizes* data, int stateImage) = 0;
};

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

  // A row for the name, carrying this size set, ticked when it is the base size.
  void AddListItem(const CString& name, bool isBase, GRSizeListCtrl* list);
  // Every size in order, in a list emptied first with its first column 100 wide.
  void FillList(GRSizeListCtrl* list);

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
