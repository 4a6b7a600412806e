// The triangle (or curve) cell dialog of the triangulation tasks, the seam end dialog
// of the seam corner task, and their two picture controls: a live drawing of an
// element list and a strip of pictures to choose a corner style from.
#pragma once

#include <QImage>

#include <vector>

#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "controls/previewctrls.h"
#include "geometry/point2d.h"

class CEntityList;
class ELine;
class entity;

// What the cell dialog needs of the triangulation task that runs it.
class CTriCellTarget {
 public:
  virtual ~CTriCellTarget() = default;
  virtual entity* GetBaseElement() = 0;
  // The apex on the base element: fromEnd measured from its end point, fromStart from
  // its start point; false when the two distances make no triangle.
  virtual bool TriangleApex(double fromEnd, double fromStart, point2d& apex) = 0;
  // Puts the line into the pattern before the task's insert position, records its
  // position among the added ones and draws it when the task shows its work.
  virtual void InsertLine(ELine* line) = 0;
  // Takes the last recorded line out of the pattern and the record; false when none.
  virtual bool RemoveLastAdded() = 0;
};

// A live drawing of an element list, every element in the selected look, fitted about
// the corner of the first element.
class CStaticEntView : public CPreviewStatic {
  DECLARE_DYNAMIC(CStaticEntView)
 public:
  explicit CStaticEntView(CEntityList* list);
  // The corner point the box is centred on.
  point2d GetCorner() const;
  void GetBox(point2d& min, point2d& max) override;

  CEntityList* m_pList;

 protected:
  void Draw(ColorDC& dc) override;
};

// A strip of bitmap cells, one chosen; disabled cells are greyed and skipped. Clicks
// and the Left and Right keys notify the parent with a command of the control's id.
class CStaticTrack : public CWidgetWnd {
  DECLARE_DYNAMIC(CStaticTrack)
 public:
  static constexpr int kMaxCells = 32;
  explicit CStaticTrack(int cellWidth);
  BOOL CreateOver(CWidgetWnd* parent, int id);

  void DisableCell(int index);
  bool IsCellDisabled(int index) const { return index >= 0 && index < kMaxCells && (m_nDisabled >> index) & 1u; }
  // Whole cells in the client width.
  int GetCellCount() const;
  // The strip as painted now (focus look included).
  QImage Render() const;

  int m_nCellWidth;
  int m_nSelected = -1;
  unsigned m_nDisabled = 0;
  QImage m_Strip;  // the control's bitmap

  // The strip pictures with colours mapped (from, to pairs).
  static QImage StripBitmap(const std::vector<std::pair<QRgb, QRgb>>& map = {});

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override;

 private:
  void Chosen();
};

class CTriTriDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CTriTriDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 207;
  static constexpr int IDC_NEXT = 991;

  // baseLength below 0 is kept as -1; not positive: "TriTriRefLen" when it opens.
  CTriTriDlg(CWnd* parent, double baseLength, bool curve, CTriCellTarget* task);
  ~CTriTriDlg() override;
  const char* GetDlgPrefsName() override { return "TriTriDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  double m_BaseLength;  // inches
  double m_DistA = 0;   // from the start, or A
  double m_DistB = 0;   // from the end, or B
  CString m_strTitle, m_strBaseLabel, m_strALabel, m_strBLabel;
  point2d m_PrevPt;
  CTriCellTarget* m_pTask;
  std::vector<ELine*> m_Added;  // newest first; the pattern's once inserted
  CNumEdit m_BaseEdit, m_AEdit, m_BEdit;

 protected:
  void OnNext();

 private:
  bool ReadAll();
  void AddLine(point2d to);
};

class CSeamEndDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CSeamEndDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 143;
  static constexpr int IDC_PREVIEW = 1086;
  static constexpr int IDC_STYLES = 1087;
  static constexpr int kStyles = 7;

  CSeamEndDlg(CWnd* parent, CEntityList* corner);
  const char* GetDlgPrefsName() override { return "Seam End Dlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CEntityList* m_pCorner;
  entity* m_pA = nullptr;  // its end lies at the corner
  entity* m_pB = nullptr;  // its start lies there
  double m_WidthA = 0.1;   // inches
  double m_WidthB = 0.1;
  double m_Truncate = 1.0;  // in seam widths
  int m_nStyle = 0;
  CStaticEntView m_Preview;
  CStaticTrack m_Styles;
  CNumEdit m_AEdit, m_TruncEdit, m_BEdit;

  // Reads the fields, sets the corner's styles and widths and redraws.
  void Apply();
};
