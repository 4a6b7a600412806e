// The base of every output dialect: the plotter's settings and their profile layout,
// the job state the worker and the user-interface thread share, the seven events they
// coordinate through, the tool heads and blades, the send path for command lines and
// the device-independent half of plotting an element (plotgeom.cpp). The dialects
// override the virtual operations to write their own command language.
//
// Threads: the worker runs the plotting operations; the user-interface thread hands
// reply lines to ProcessMsg, sends its own lines ("#Start", "#Cancel") and reads and
// writes the settings between jobs. The send path holds one lock per line, and the
// status window is reached only under the status lock, so a window going away never
// meets a call in flight.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/syncevent.h"
#include "platform/types.h"
#include "plot/blades.h"
#include "plot/plotdefs.h"
#include "plot/plotport.h"
#include "plot/plotstatus.h"

class CTable;
class EArc;
class EBezier;
class EEllipse;
class ELine;
class ENotch;
class entity;
class EPoint;
class EPoly;
class EText;
class Material;
class MaterialList;
class PlotList;

// Everything the settings sheet edits and the profile keeps; a plotter made from
// another takes all of it.
struct PlotterSettings {
  bool defaultLog = false;
  CString logFileName;
  CString directoryName;
  bool hasCutter = false;
  double maxAccel = 200.0;
  double maxCurveVel = 40.0;
  point2d minStartPos;
  double maxTextVel = 5.0;
  CString mtrlName;                 // not saved
  int port = COMM_2;                // PORT_TYPE
  int mapType = MAP_BLADE;          // MAP_TYPE
  bool silentLog = false;
  double stepsPerInch = 1016.0;
  point2d tableSize{144.0, 60.0};   // length, width
  bool hpglVelocity = false;
  bool hpglPanelMacro = false;
  bool hpglMaterialMacro = false;
  bool hpglTextStartMacro = false;
  bool hpglTextEndMacro = false;
  double workingLength = 144.0;
  int hideStatusDlg = 0;
  bool cutOffMaterial = false;
  bool cutOffLeft = false;
  bool cutOffRight = false;
  bool drillBeforeCut = true;
  bool reverseElements = true;
  bool homeWhenFinished = false;
  bool otherHalf = false;
  int plotOrder = PLOT_THEN_CUT;
  bool precisionSpeeds = false;
  double outputScale = 100.0;       // percent
  bool unlimitedSpeeds = false;
  bool tangForSmallCurve = false;
  bool notchBladeForLine = false;
  bool useRollingBlade = false;
  bool useTangentialBlade = false;
  bool plotEnable = true;
  bool cut1Enable = true;
  bool cut2Enable = true;
  bool pointEnable = true;
  bool notchEnable = true;
  double notchToolWidth = 0.25;
  double tangRadius = 0.1;
  double notchLineMin = 0.01;
  double notchLineMax = 0.25;
  double alignLineLength = 0.5;
  bool framing = false;
  double frameLength = 144.0;
  bool alignLines = true;
};

// What the worker knows of an element that the element itself does not hold: whether
// its copy is flipped (texts are then drawn mirrored) and the copy's panel name.
struct PlotElementInfo {
  bool mirrored = false;
  CString panel;
};

class Plotter : public CObject {
  DECLARE_DYNAMIC(Plotter)

 public:
  // Opens the serial output for a port number (1 to 6); null with reason set when it
  // cannot. The program installs the serial control's opener; without one every
  // serial job fails at the open.
  using SerialOpener = std::function<std::unique_ptr<PlotPort>(Plotter& plotter, int portNumber, CString& reason)>;
  static SerialOpener OpenSerial;
  // Hands one reply line to the reply parser (the serial path installs it).
  using ReplyHandler = std::function<int(Plotter& plotter, const CString& line)>;
  // A message box of the job; the desktop installs its own. The default writes to the
  // standard error stream.
  using MessageFn = void (*)(const char* text, unsigned icon);
  static MessageFn ShowMessage;
  static constexpr unsigned MB_ICONERROR = 0x10;
  static constexpr unsigned MB_ICONINFORMATION = 0x40;

  // Defaults, or the settings, the two handshake flags, the heads and blades and the
  // log file name of source; the job state starts fresh either way.
  explicit Plotter(const Plotter* source = nullptr);
  Plotter(const Plotter&) = delete;
  Plotter& operator=(const Plotter&) = delete;
  // Cancels a running job and waits for its worker.
  ~Plotter() override;

  // The virtual operations, in their fixed order. Each answers 0 on success, or the
  // failing send's code.
  virtual int ClosePlotter();
  virtual int Comment(const CString& text);
  virtual int ConvertBack(point2d& out, const CPoint& in);
  virtual int ConvertPt(const point2d& in, CPoint& out);
  virtual int DeviceDown() = 0;
  virtual int DeviceUp() = 0;
  virtual int DrillHole(const point2d& p);
  virtual int EndTable();
  virtual int FrameEndTable();
  virtual int GetPrefs(CString& section);
  virtual int GetXY();
  virtual int Home();
  virtual int MoveTo(const point2d& p);
  virtual int PlotPoly(const CPoly& poly, bool text);
  virtual int PlotEArc(EArc& a);
  virtual int PlotEBezier(EBezier& b);
  virtual int PlotEEllipse(EEllipse& e);
  virtual int PlotELine(ELine& l);
  virtual int PlotEntity(entity* e);
  virtual int PlotEPoly(EPoly& p);
  virtual int PlotEText(EText& t, bool mirrored);
  virtual int PlotNotches(entity* e);
  virtual int PlotSpline(const CPoly& poly);
  virtual int ProcessMsg(CString line);
  virtual int SavePrefs(CString& section);
  virtual int SelectDevice(int index);
  // Appends CR LF to line.
  virtual int SendPltrCmd(CString& line);
  virtual int SetFeedrate(double rate);
  virtual int StartTable();
  virtual void StartPlotterMsg();
  virtual int String(const CString& text);
  virtual int TrimMtrl();
  virtual int CNotchLines(ENotch* n);
  virtual int CNotchTool(ENotch* n);
  virtual int SNotchLines(ENotch* n);
  virtual int SNotchTool(ENotch* n);
  virtual int VNotchLines(ENotch* n);
  virtual int VNotchTool(ENotch* n);

  // The send path for a text of our own (copied, so the caller's stays).
  int Send(const char* text);
  int SendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Lift or lower the current device with that line; nothing (0) with no device.
  int DeviceDown(const CString& line);
  int DeviceUp(const CString& line);

  // Settings summary "Plot.ini": 0, or -1 when the file cannot be written.
  int SavePlotterSetup(CString path);

  // Output (the communication path). TVCOpenPlotter opens the port the settings
  // name; the log file at the log file name.
  int TVCOpenPlotter();
  int OpenCommPort();
  void DestroyCommunicator();
  // The open output, null between jobs. Tests and the serial path may attach their
  // own.
  PlotPort* GetOutput() const { return m_pOutput.get(); }
  void AttachOutput(std::unique_ptr<PlotPort> port) { m_pOutput = std::move(port); }
  // True once a write to the output failed during this job; the reason.
  bool OutputFailed() const { return m_bOutputFailed.load(); }
  CString GetOutputError() const;
  // The output failed for good (the serial port's line ended): why. Any thread; the
  // worker's waits end on it and the job shows the reason.
  void OutputLost(const CString& why);
  // How long the job waits for the cutter's finished signal after the last thing the
  // cutter said, in ms; the job then ends with a message.
  static constexpr DWORD kDefaultSilenceLimit = 10 * 60 * 1000;
  void SetSilenceLimit(DWORD ms) { m_dwSilenceLimit = ms; }
  DWORD GetSilenceLimit() const { return m_dwSilenceLimit.load(); }
  // Milliseconds since the cutter last sent a reply line (or since the job opened its port).
  long long MsSinceLastReply() const;
  void SetReplyHandler(ReplyHandler h) { m_ReplyHandler = std::move(h); }

  // The job's worker: started on a thread of its own with the worker-running event set
  // first; joined by JoinWorker, the next StartWorker and the destructor.
  bool StartWorker();
  void JoinWorker();
  // Cancels the running job, ends every wait of its worker and joins it. Each final
  // dialect calls it in its destructor, so the worker never runs into a half-destroyed
  // object.
  void StopWorker();

  // Geometry output helpers (plotgeom.cpp).
  static long roundl(double v);
  int GetEntityDeviceIndex(entity* e);
  static int MapPlotTypeToDeviceIndex(unsigned type);
  BLADE_TYPE GetEPointBlade(unsigned type);
  BLADE_TYPE GetELineBlade(unsigned type);
  BLADE_TYPE GetEArcBlade(unsigned type, EArc& a);
  BLADE_TYPE GetEPolyBlade(unsigned type, EPoly& p);
  BLADE_TYPE GetEBezierBlade(unsigned type, EBezier& b);
  BLADE_TYPE GetEEllipseBlade(unsigned type, EEllipse& e);
  BLADE_TYPE GetENotchBlade(ENotch* n);
  int PlotEPoint(EPoint& p);
  // Appends c's glyph as PlotEText places it, in cell `cell` (grid units); 0, or -1
  // after the font message.
  int ConvertTextToPoly(EText& t, bool mirrored, char c, CPoly& poly, int cell);
  static const unsigned short* FindPlotRezChar(const unsigned short* font, char c);
  point2d GetTabPoint(const point2d& a, const point2d& b);
  int PlotLineAsNotch(ELine* l);
  int PlotPolyAsNotch(CPoly& p);
  void SortNotches(entity* e);
  // The Bezier's polygon at the curve deviation in force for this element.
  double GetCurveDeviation() const;
  void SetCurveDeviation(double dev) { m_dCurveDev = dev; }

  // Position and device state.
  void SetCurrentPos(const point2d& p);
  void SetCurrentOffsetPos(const point2d& p);
  const point2d& GetCurrentPos() const { return m_CurrentPos; }
  double GetCurrentPosX() const { return m_CurrentPos.x; }
  double GetCurrentPosY() const { return m_CurrentPos.y; }
  const point2d& GetCurrentOffsetPos() const { return m_CurrentOffsetPos; }
  int GetCurrentDevice() const { return m_nCurDevice; }
  void SetCurrentDevice(int d) { m_nCurDevice = d; }
  int GetPreviousDevice() const { return m_nPrevDevice; }
  bool IsDeviceDown() const { return m_bDeviceDown; }
  // The current head's offset from the pen; (0, 0) with no head or the pen.
  point2d CurrentDeviceOffset() const;
  bool GetOverUnderCutState() const;
  double GetOverUnderCutVal() const;
  int GetBladeType(int& index) const;
  long GetDistToLocalX() const { return m_DistToLocal.x; }
  long GetDistToLocalY() const { return m_DistToLocal.y; }
  void SetDistToLocal(long x, long y) { m_DistToLocal = CPoint(static_cast<LONG>(x), static_cast<LONG>(y)); }
  void SetDistToLocalY(long y) { m_DistToLocal.y = static_cast<LONG>(y); }
  const point2d& GetUserOrigin() const { return m_UserOrigin; }
  void SetUserOrigin(const point2d& p) { m_UserOrigin = p; }
  double GetSlewDist() const { return m_dSlewDist; }
  void SetSlewDist(double d) { m_dSlewDist = d; }
  void AddSlewDist(double d) { m_dSlewDist += d; }
  TABLE_STATUS GetCurrentStatus() const { return m_nStatus; }
  void SetCurrentStatus(TABLE_STATUS s) { m_nStatus = s; }
  const CString& GetLastCommand() const { return m_LastCommand; }

  // Rates, inches per second.
  double GetMoveRate() const { return m_dMoveRate; }
  double GetPlotRate() const { return m_dPlotRate; }
  double GetCutRate() const { return m_dCutRate; }
  void SetRates(double move, double plot, double cut) { m_dMoveRate = move; m_dPlotRate = plot; m_dCutRate = cut; }
  double GetLastFeedRate() const { return m_dLastFeedRate; }
  void SetLastFeedRate(double r) { m_dLastFeedRate = r; }
  // The rate for a cut or a pen stroke on the current device.
  double DeviceRate() const { return m_nCurDevice > 0 ? m_dCutRate : m_dPlotRate; }

  // The job.
  CTable* GetJobTable() const { return m_pJobTable; }
  void SetJobTable(CTable* t) { m_pJobTable = t; }
  Material* GetJobMaterial() const { return m_pJobMaterial; }
  void SetJobMaterial(Material* m) { m_pJobMaterial = m; }
  MaterialList* GetMaterialList() const { return m_pMaterialList; }
  void SetMaterialList(MaterialList* l) { m_pMaterialList = l; }
  int GetPlotMode() const { return m_nPlotMode; }
  void SetPlotMode(int mode) { m_nPlotMode = mode; }
  int GetImageCounter() const { return m_nImageCounter; }
  void SetImageCounter(int n) { m_nImageCounter = n; }
  double GetMaterialWidth() const { return m_dMaterialWidth; }
  void SetMaterialWidth(double w) { m_dMaterialWidth = w; }
  double GetNominalTableLength() const { return m_dNominalLength; }
  double GetTableEndPos() const { return m_dTableEndPos; }
  void SetTableEndPos(double x) { m_dTableEndPos = x; }
  void GetExtents(point2d& min, point2d& max) const { min = m_ExtMin; max = m_ExtMax; }
  void SetExtents(const point2d& min, const point2d& max) { m_ExtMin = min; m_ExtMax = max; }
  void ClearExtents();
  bool IsPlotting() const { return m_bPlotting; }
  int GetCurrentTblIndex() const { return m_nCurTblIndex; }
  int GetStartTableIndex() const { return m_nCurTblIndex; }
  void SetCurrentTblIndex(int i) { m_nCurTblIndex = i; }
  void SetStartTable(int t) { m_nStartTable = t; }
  int GetTotalTables() const { return m_nTotalTables; }
  void SetTotalTables(int n) { m_nTotalTables = n; }
  POSITION GetCurrentMtrlPos() const { return m_CurMtrlPos; }
  void SetCurrentMtrlPos(POSITION p) { m_CurMtrlPos = p; }
  POSITION GetStartMtrlPos() const { return m_StartMtrlPos; }
  void SetStartMtrlPos(POSITION p) { m_StartMtrlPos = p; }
  // What the worker knows of the element it is about to send.
  void SetElementInfo(const PlotElementInfo& info) { m_ElementInfo = info; }
  const PlotElementInfo& GetElementInfo() const { return m_ElementInfo; }

  // The two handshake flags.
  bool GetNoHandshake() const { return m_bNoHandshake; }
  void SetNoHandshake(bool on) { m_bNoHandshake = on; }
  bool GetKalixHandshake() const { return m_bKalixHandshake; }
  void SetKalixHandshake(bool on) { m_bKalixHandshake = on; }

  // The status window: null when the job has none. Calls on it go through WithStatus.
  void SetStatusDlg(PlotStatus* dlg);
  bool HasStatusDlg() const;
  template <class F>
  void WithStatus(F&& f) {
    std::lock_guard<std::recursive_mutex> lock(m_StatusMutex);
    if (m_pStatusDlg) f(*m_pStatusDlg);
  }
  void AddStatus(const CString& text);
  void AddReason(const CString& text);
  void PostStatus(int message, long param = 0);

  // Events, manual reset, created clear.
  CEvent& CancelEvent() { return m_evCancel; }
  CEvent& FinishedEvent() { return m_evFinished; }
  CEvent& WorkerRunningEvent() { return m_evWorkerRunning; }
  CEvent& PositionEvent() { return m_evPosition; }
  CEvent& DigitizedEvent() { return m_evDigitized; }
  CEvent& OnlineEvent() { return m_evOnline; }
  CEvent& StartEvent() { return m_evStart; }
  bool IsCancelled() const { return m_evCancel.IsSet(); }

  // Heads and blades.
  DeviceArray& GetDevices() { return m_Devices; }
  const DeviceArray& GetDevices() const { return m_Devices; }
  BladeArray& GetBlades() { return m_Blades; }
  const BladeArray& GetBlades() const { return m_Blades; }

  // Settings.
  PlotterSettings& Settings() { return m_S; }
  const PlotterSettings& Settings() const { return m_S; }
  double GetStepsPerInch() const { return m_S.stepsPerInch; }
  void SetStepsPerInch(double spi) { m_S.stepsPerInch = spi; }
  double GetMaxAcceleration() const { return m_S.maxAccel; }
  void SetMaxAccel(double v) { m_S.maxAccel = v; }
  double GetMaxCurveVelocity() const { return m_S.maxCurveVel; }
  void SetMaxCurveVel(double v) { m_S.maxCurveVel = v; }
  double GetMaxTextVelocity() const { return m_S.maxTextVel; }
  void SetMaxTextVel(double v) { m_S.maxTextVel = v; }
  bool GetPrecisionSpeedState() const { return m_S.precisionSpeeds; }
  int GetPort() const { return m_S.port; }
  void SetPort(int port) { m_S.port = port; }
  bool IsLogFilePort() const { return m_S.port == LOG_FILE; }
  int GetMapDeviceState() const { return m_S.mapType; }
  void SetMapDeviceState(int m) { m_S.mapType = m; }
  const CString& GetLogFileName() const { return m_S.logFileName; }
  void SetLogFileName(const CString& n) { m_S.logFileName = n; }
  double GetOutputScale() const { return m_S.outputScale; }
  // Values below 5 are stored as 5.
  void SetOutputScale(double s);
  point2d GetTableSize() const { return m_S.tableSize; }
  double GetTableLength() const { return m_S.tableSize.x; }
  double GetTableWidth() const { return m_S.tableSize.y; }
  void SetTableSize(const point2d& s) { m_S.tableSize = s; }
  double GetWorkingLength() const { return m_S.workingLength; }
  void SetWorkingLength(double l) { m_S.workingLength = l; }
  int GetPlotOrderState() const { return m_S.plotOrder; }
  // The frame length in force: 0 (or no number) is the nominal 144 inches, anything
  // shorter than a foot a foot, so frames always move on.
  double GetFrameLength() const;
  // The three plot modes that send one table several times.
  bool IsMultipleImagesMode() const;
  bool GetHomeState() const { return m_S.homeWhenFinished; }
  bool GetCutOffLeftState() const { return m_S.cutOffLeft; }
  bool GetCutOffRightState() const { return m_S.cutOffRight; }
  bool GetReverseElementState() const { return m_S.reverseElements; }
  int GetHideStatusDlgState() const { return m_S.hideStatusDlg; }

 protected:
  // The send path proper, under the send lock.
  int SendLocked(CString& line);
  // The stroke font's words, decoded; false after the font message.
  bool LoadFont(std::vector<unsigned short>& font);

  PlotterSettings m_S;

  // Job links and state.
  bool m_bNoHandshake = true;
  bool m_bKalixHandshake = false;
  int m_nPrevDevice = -1;
  int m_nCurDevice = -1;
  bool m_bDeviceDown = false;
  CString m_LastCommand;
  MaterialList* m_pMaterialList = nullptr;
  bool m_bPlotting = false;
  POSITION m_CurMtrlPos = nullptr;
  POSITION m_StartMtrlPos = nullptr;
  point2d m_CurrentPos;
  point2d m_CurrentOffsetPos;
  TABLE_STATUS m_nStatus = kTableStatusOpen;
  int m_nCurTblIndex = 0;
  CPoint m_DistToLocal;
  double m_dSlewDist = 0.0;
  int m_nStartTable = 1;
  int m_nTotalTables = 1;
  double m_dCutRate = 45.0;
  point2d m_ExtMax;
  point2d m_ExtMin;
  double m_dMoveRate = 40.0;
  int m_nPlotMode = -1;
  double m_dNominalLength = 144.0;
  double m_dMaterialWidth = 60.0;
  double m_dPlotRate = 30.0;
  point2d m_UserOrigin;
  BladeArray m_Blades;
  DeviceArray m_Devices;
  double m_dLastFeedRate = 0.0;
  CTable* m_pJobTable = nullptr;
  Material* m_pJobMaterial = nullptr;
  double m_dTableEndPos = 0.0;
  int m_nImageCounter = 1;
  PlotElementInfo m_ElementInfo;
  bool m_bEndingFrame = false;  // FrameEndTable: a frame, not an image, ends
  double m_dCurveDev = -1.0;  // below 0: the system's conversion deviation

  CEvent m_evCancel{false, true};
  CEvent m_evFinished{false, true};
  CEvent m_evWorkerRunning{false, true};
  CEvent m_evPosition{false, true};
  CEvent m_evDigitized{false, true};
  CEvent m_evOnline{false, true};
  CEvent m_evStart{false, true};

 private:
  std::unique_ptr<PlotPort> m_pOutput;
  std::atomic<bool> m_bOutputFailed{false};
  mutable std::mutex m_ErrorMutex;  // the reason is set by the worker and by the port's thread
  CString m_OutputError;
  std::atomic<DWORD> m_dwSilenceLimit{kDefaultSilenceLimit};
  std::atomic<long long> m_LastReplyMs{0};
  ReplyHandler m_ReplyHandler;
  std::mutex m_SendMutex;
  // Set while a "#Cancel" waits for the send lock: the worker then gives up a line
  // the port will not take, so the cancel gets through.
  std::atomic<bool> m_bCancelPending{false};
  mutable std::recursive_mutex m_StatusMutex;
  PlotStatus* m_pStatusDlg = nullptr;
  std::unique_ptr<PlotList> m_pWorker;
};
