// DXF and AAMA-292 exchange files. CDxfFile reads a DXF text file into pattern pieces
// (the group reader, sections, tables, blocks, entities and inserts; in AAMA-292 mode
// the layer rules that assemble each block into one piece), and writes patterns and the
// copies of a marker table as DXF, plain or in the AAMA-292 block layout.
//
// Reading: construct, optionally DoImportDialog (stop on cancel), Read, then
// GetPatterns. Every error raises CFileException: cause endOfFile (string 115) at an
// unexpected end of the file, genericException with the message's string id in
// m_lOsError for a malformed file, or the open's own exception. Patterns stay the
// reader's until GetPatterns hands them over; the destructor frees what it still holds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "entities/entitylist.h"
#include "exchange/dxfoptions.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "model/patternlist.h"
#include "model/units.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class CCopyList;
class DxfLineReader;
class EInsert;
class EPattern;
class EPoly;
class EText;
class IQuestion;
class SafeFileWriter;
class tfm2d;
class entity;

// What the file dialog of PromptFileName is asked for.
struct DxfFileRequest {
  bool open = false;
  const char* defaultExt = "*.dxf";
  const char* initialName = "";
  bool hideReadOnly = true;
  bool overwritePrompt = true;
  const char* filter = "DXF File (*.dxf)|*.dxf|AAMA File (*.aam)|*.aam|";
};

class CDxfFile : public CStdioFile {
 public:
  // Limits on what one file may make: inserts multiply block contents, so their cells,
  // their nesting and everything made are capped, and a file over a limit is refused.
  static constexpr int kMaxInsertDepth = 32;
  static constexpr std::int64_t kMaxElements = 4000000;
  // What inserts may add to one pattern: its perimeter is built from all of them.
  static constexpr std::int64_t kMaxPatternElements = 100000;

  CDxfFile();
  ~CDxfFile() override;
  CDxfFile(const CDxfFile&) = delete;
  CDxfFile& operator=(const CDxfFile&) = delete;

  // The Import DXF options: shown through the installed window (none: the stored
  // options are taken as they are, as if OK had been pressed), then read from the
  // profile; for the file at path, when given, with its stated unit and its size. 1 OK,
  // 2 Cancel.
  int DoImportDialog(const char* path = nullptr);
  static IImportDxfDialog* ImportDialog;
  // Takes the options as DoImportDialog does after OK, without a window.
  void LoadImportOptions();

  // Reads the whole file at path.
  void Read(const char* path);
  // Reads from a stream that is already open; path names the file (the ENTITIES
  // pattern is named after it, exceptions carry it).
  void ReadFrom(CFile& in, const char* path);
  // Appends the patterns read to out, expanding the inserts and placing the patterns.
  // On an error out is left as it was.
  void GetPatterns(PatternList& out);

  // The question asked for an unknown section; without one the answer is No.
  void SetQuestion(IQuestion* q) { question_ = q; }
  static IQuestion* DefaultQuestion;

  // Writing. The file at the stored path is written through a temporary that replaces
  // it only when complete; a file already open (a derived writer's) is written in place,
  // flushed and left open.
  bool PromptFileName(bool open, const char* initialName);
  static bool (*FileDialog)(const DxfFileRequest& request, CString& path);
  void WritePatterns(PatternList const& list, tfm2d const& tfm, bool block, bool all);
  void WriteCopyBlocks(CCopyList const& copies, tfm2d const& tfm, bool all);

  void Write(const void* buf, UINT count) override;

  // The reader's settings.
  CUnits units;
  bool explode = false;
  bool aama = false;
  AamaOptions aamaOptions;

  long GetLineCount() const { return lineCount; }
  // The unit the file's header states (CUnits), -1 when it states none.
  int StatedUnit() const { return statedUnit_; }
  // The same, reading no more than the header of the file at path.
  static int StatedUnitOf(const char* path);
  // Why a read that made no pattern made none: what the file holds that this reader
  // leaves, in a sentence for the user.
  CString NothingReadReason() const;

 protected:
  // The group just read.
  int code = 9999;
  long intValue = 0;
  double realValue = 0.0;
  std::string text;
  long lineCount = 0;

  // Entity scratch values, one slot per group code.
  CString name;
  int colour = 256;
  int layer = -1;
  point2d p10, p11, p12, p13;
  double z30 = 0, elev38 = 0, thick39 = 0;
  double r40 = 0, r41 = 0, r42 = 0, r43 = 0, r44 = 0, r45 = 0, r49 = 0;
  double a50 = 0, a51 = 0;
  int f70 = 0, f71 = 0, f72 = 0;
  // The kind of the entity just read (plot type 1 Cut, 2 Reference, else Plot).
  int kind = 0;

  bool inBlocks = false;
  EPattern* curBlock = nullptr;
  PatternList entityPatterns;
  PatternList blocks;
  CEntityList inserts;

 private:
  // Groups, sections, tables.
  void ReadGroup();
  void SkipLinesTo(const char* marker);
  void ReadHeader();
  void ReadTables();
  void ReadBlocks();
  void ReadEntities(CEntityList& target);
  [[noreturn]] void Fail(UINT id) const;
  [[noreturn]] void FailEnd() const;

  // Entities (dxfentities.cpp).
  void Dispatch(CEntityList& target);
  void ReadEntityGroups();
  void SkipEntity();
  void Add(entity* e, int kind, CEntityList& target);
  void Count(std::int64_t n = 1);
  void Arc(CEntityList& target);
  void Circle(CEntityList& target);
  void Line(CEntityList& target);
  void Point(CEntityList& target);
  void Solid(CEntityList& target);
  void Text(CEntityList& target);
  void Insert(CEntityList& target);
  void Polyline(CEntityList& target);  // dxfpolyline.cpp

  // Blocks and inserts (dxfblocks.cpp).
  void EndBlock();
  EPattern* FindBlock(const CString& blockName) const;
  void CheckInsert(const EInsert& ins, std::int64_t& patternTotal);
  std::int64_t BlockCost(EPattern* block, int depth);
  void ExpandInsert(const EInsert& ins, CEntityList& target);
  void ExpandBlockInserts(EPattern& pattern);

  // AAMA-292 (aama.cpp).
  struct PointRec {
    point2d p10, p11;
    int layer = 1;
    int kind = 1;
    double z30 = 0, elev38 = 0, thick39 = 0, a50 = 0;
  };
  // The boundary points of the open block, with a set for exact look-ups.
  struct PointHash {
    std::size_t operator()(point2d const& p) const;
  };
  struct PointEq {
    bool operator()(point2d const& a, point2d const& b) const { return a.x == b.x && a.y == b.y; }
  };
  struct Boundary {
    CPoly pts;
    std::unordered_set<point2d, PointHash, PointEq> keys;
    bool Contains(point2d const& p) const;
    void Add(point2d const& p);
    void InsertAt(int i, point2d const& p);
    void Clear();
  };
  int AamaLayerKind();
  int ChoiceKind(int choice) const;
  PointRec CurrentPoint() const;
  void AamaPoint(CEntityList& target);
  bool CollectRun(PointRec cur, int runLayer, bool toBoundary, CPoly& run, CEntityList& target,
                  PointRec& leftover);
  bool AamaPointOf(PointRec const& first, CEntityList& target, PointRec& leftover);
  void AddPlotType(entity* e, unsigned plotType, CEntityList& target);
  // A notch point, kept until its block's cut line is made.
  struct NotchRec {
    point2d at;
    int layer = 4;
    int kind = 1;
    double depth = 0, width = 0, length = 0, degrees = 0;
    bool inward = true;
  };
  static bool IsTextLayer(int l) { return l == 15; }
  static bool IsNotchLayer(int l) { return l == 4 || (l >= 80 && l <= 83); }
  static bool IsCheckCopyLayer(int l) { return l >= 84 && l <= 87; }
  void Notch(PointRec const& pt);
  void LineNotch(NotchRec const& n);
  void AttachNotches(CEntityList& list, CPoly const& outline);
  void DrillHole(point2d const& p, CEntityList& target);
  void AamaText(EText* t, CEntityList& target);
  void AamaInsert();
  void AamaBlockEnd(EPattern* block);
  void BoundaryAdd(CPoly const& pts);
  void DestroyAamaLists();

  // What was read and left: entity names this reader does not read, and (AAMA-292)
  // entities outside any block.
  std::map<std::string, long> unread_;
  std::map<std::string, long> outsideBlocks_;
  long entityCount_ = 0;
  int statedUnit_ = -1;

  IQuestion* question_ = nullptr;
  std::unique_ptr<DxfLineReader> lines_;
  std::string line_;   // scratch for raw line reads
  std::int64_t made_ = 0;

  // Blocks by name (the first of each name) and in file order.
  std::unordered_map<std::string, EPattern*> blockByName_;
  std::vector<EPattern*> blockOrder_;
  std::unordered_map<EPattern*, std::int64_t> blockCost_;
  std::unordered_set<EPattern*> blockOpen_;

  // AAMA-292 work state.
  Boundary boundary;
  CEntityList turnPolys;
  CEntityList curvePolys;
  CEntityList textList;
  CEntityList lineNotches;
  std::vector<NotchRec> notches_;
  point2d pending;
  bool pendingSet = false;
  CString pieceName;
  double nextX = 0.0;

  // Writing.
  void BeginWrite();
  void EndWrite();
  std::unique_ptr<SafeFileWriter> safe_;
};
