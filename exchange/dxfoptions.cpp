#include "exchange/dxfoptions.h"

#include <algorithm>

#include "geometry/cpoly.h"
#include "platform/cformat.h"
#include "platform/settings.h"

using namespace dxfkeys;

namespace {

double ReadNumber(const ISettings& s, const char* key, const char* def) {
  return cformat::Atof(s.GetString(kAama, key, def).c_str());
}

// A stored choice outside the three columns counts as Reference, as the kinds do. Sew
// lines are drawn unless the profile says otherwise; the rest are cut.
int DefaultChoice(const char* key) { return key == kPlotSewLines ? PLOT_CHOICE_PLOT : PLOT_CHOICE_CUT; }
int ReadChoice(const ISettings& s, const char* key) { return s.GetInt(kAama, key, DefaultChoice(key)); }

}  // namespace

int StoredDxfUnit(const ISettings& settings) {
  const int unit = settings.GetInt(kUser, kUnits, 0);
  return unit < 0 || unit > 3 ? 0 : unit;
}

void AamaOptions::Load(const ISettings& s) {
  plotDrillHoles = ReadChoice(s, kPlotDrillHoles);
  plotInternalCutLines = ReadChoice(s, kPlotInternalCutLines);
  setNotchHeight = s.GetInt(kAama, kSetNotchHeight, 1) != 0;
  plotNotches = ReadChoice(s, kPlotNotches);
  plotSewLines = ReadChoice(s, kPlotSewLines);
  joinLines = s.GetInt(kAama, kJoinLines, 1) != 0;
  fileNested = s.GetInt(kAama, kFileNested, 0) != 0;
  // Written as "not below": a stored NaN reads as the limit too.
  const double notch = ReadNumber(s, kNotchHeight, "0.125");
  notchHeight = notch >= 0.01 ? notch : 0.01;
  thinPoints = s.GetInt(kAama, kThinPoints, 0) != 0;
  const double thin = ReadNumber(s, kThinValue, "0.0");
  thinValue = thin >= 0.00001 ? thin : 0.00001;
  const double text = ReadNumber(s, kTextHeight, "0.1");
  textHeight = text >= 0.1 ? text : 0.1;
}

ImportDxfOptions::ImportDxfOptions() { units.m_nType = CUnits::INCHES; }

void ImportDxfOptions::Load(const ISettings& s) {
  units.m_nType = StoredDxfUnit(s);
  explode = s.GetInt(kUser, kExplode, 0) == 1;
  aama = s.GetInt(kAama, kFormat, 0) != 0;
  const double notch = ReadNumber(s, kNotchHeight, "0.125");
  notchHeight = notch >= 0.01 ? notch : 0.01;
  const double thin = ReadNumber(s, kThinValue, "0.0");
  thinValue = thin >= 0.0 ? thin : 0.0;
  if (thinValue == 0.0) thinValue = CPoly::OPT_ERR;
  const double text = ReadNumber(s, kTextHeight, "0.1");
  textHeight = text >= 0.1 ? text : 0.1;
  setNotchHeight = s.GetInt(kAama, kSetNotchHeight, 0) != 0;
  joinLines = s.GetInt(kAama, kJoinLines, 0) != 0;
  thinPoints = s.GetInt(kAama, kThinPoints, 0) != 0;
  fileNested = s.GetInt(kAama, kFileNested, 0) != 0;
  // A row checks the button first id + value; a value with no button checks none, and
  // OK then stores the first column.
  auto row = [&](const char* key) {
    const int v = s.GetInt(kAama, key, DefaultChoice(key));
    return v >= 0 && v <= 2 ? v : 0;
  };
  plotInternalCutLines = row(kPlotInternalCutLines);
  plotSewLines = row(kPlotSewLines);
  plotDrillHoles = row(kPlotDrillHoles);
  plotNotches = row(kPlotNotches);
}

void ImportDxfOptions::Save(ISettings& s) const {
  s.WriteInt(kUser, kUnits, units.m_nType);
  s.WriteInt(kUser, kExplode, explode ? 1 : 0);
  s.WriteInt(kAama, kFormat, aama ? 1 : 0);
  if (!aama) return;
  s.WriteInt(kAama, kPlotInternalCutLines, plotInternalCutLines);
  s.WriteInt(kAama, kPlotSewLines, plotSewLines);
  s.WriteInt(kAama, kPlotDrillHoles, plotDrillHoles);
  s.WriteInt(kAama, kPlotNotches, plotNotches);
  s.WriteInt(kAama, kFileNested, fileNested ? 1 : 0);
  s.WriteInt(kAama, kSetNotchHeight, setNotchHeight ? 1 : 0);
  s.WriteInt(kAama, kJoinLines, joinLines ? 1 : 0);
  s.WriteInt(kAama, kThinPoints, thinPoints ? 1 : 0);
  // What the edits show is what is kept: the shown text, read in the small unit.
  auto inches = [&](Edit e) { return units.InchesFromSmall(cformat::Atof(EditText(e).c_str())); };
  s.WriteString(kAama, kNotchHeight, cformat::Format("%.4f", inches(NOTCH_HEIGHT)).c_str());
  s.WriteString(kAama, kThinValue, cformat::Format("%.5f", inches(THIN_VALUE)).c_str());
  s.WriteString(kAama, kTextHeight, cformat::Format("%.5f", inches(TEXT_HEIGHT)).c_str());
}

CString ImportDxfOptions::ExtentText() {
  if (!measure) return CString();
  const auto key = std::make_pair(aama, explode);
  auto it = measured_.find(key);
  if (it == measured_.end()) it = measured_.emplace(key, measure(*this)).first;
  const DxfExtent& e = it->second;
  if (!e.error.IsEmpty()) return e.error;
  if (e.patterns == 0) return CString("No patterns are found with these options");
  // Large sizes in the large unit of the system chosen, so that a file read in the
  // wrong unit shows at once.
  const double w = units.InchesFrom(e.width), h = units.InchesFrom(e.height);
  const bool metric = units.m_nType == CUnits::METERS || units.m_nType == CUnits::MILLIMETERS;
  const double big = std::max(w, h);
  const char* name = "in";
  double per = 1.0;
  if (metric) {
    per = big >= 1000.0 / 25.4 ? 39.37007874015748 : 1.0 / 25.4;
    name = big >= 1000.0 / 25.4 ? "m" : "mm";
  } else if (big >= 72.0) {
    per = 36.0;
    name = "yd";
  }
  return CString(cformat::Format("%d %s, largest %.2f by %.2f %s", e.patterns,
                                 e.patterns == 1 ? "pattern" : "patterns", w / per, h / per, name));
}

void ImportDxfOptions::SetUnit(int unit) { units.m_nType = unit < 0 || unit > 3 ? 0 : unit; }

double& ImportDxfOptions::Value(Edit e) {
  switch (e) {
    case NOTCH_HEIGHT: return notchHeight;
    case THIN_VALUE: return thinValue;
    default: return textHeight;
  }
}

CString ImportDxfOptions::EditText(Edit e) const {
  static const char* const formats[] = {"%.4f", "%.5f", "%.3f"};
  return CString(cformat::Format(formats[e], units.InchesToSmall(Value(e))));
}

bool ImportDxfOptions::Validate(Edit e, const char* typed) {
  static const double lo[] = {kNotchMin, kThinMin, kTextMin};
  static const double hi[] = {kNotchMax, kThinMax, kTextMax};
  const char* end = nullptr;
  const double shown = cformat::ToDouble(typed, &end);
  // Nothing readable (or not a number): the old value stays.
  if (!typed || end == typed || shown != shown) return false;
  const double v = std::clamp(units.InchesFromSmall(shown), lo[e], hi[e]);
  if (v == Value(e)) return false;
  Value(e) = v;
  return true;
}
