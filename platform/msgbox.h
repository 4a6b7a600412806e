// Message boxes as a service: core and desktop code ask through AfxMessageBox, the
// desktop installs a service that shows a real box, tests install a script that
// answers and keeps a log. Without a service the default button answers at once and
// the text goes to the standard error stream.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CWnd;

// Buttons.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0xF0;
// The button that Enter presses.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Answers (also the ids of the standard dialog buttons).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;

namespace platform {

struct MessageBoxRequest {
  CString text;
  CString caption;
  UINT type = MB_OK;
  CWnd* owner = nullptr;
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // The id of the button pressed.
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// The service in force (the headless default when none is installed).
MessageBoxService& MessageBoxes();
// Installs a service (not owned); null goes back to the default. Returns the one before.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);

// The buttons a type shows, in order, and the one its default-button bits name.
std::vector<int> MessageBoxButtons(UINT type);
int DefaultButton(UINT type);

// For tests: installed for its lifetime. Each box takes the next scripted answer; a
// box with no answer left takes its default button and is counted as unexpected.
class ScriptedMessageBoxes : public MessageBoxService {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes() override;
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // Queues answers (IDYES, IDNO ...) for the boxes to come, in order.
  ScriptedMessageBoxes& Answer(int id);
  int Show(const MessageBoxRequest& request) override;

  // Every box shown, in order.
  std::vector<MessageBoxRequest> shown;
  int unexpected = 0;
  std::size_t Pending() const { return answers_.size(); }
  // The text of the last box, "" when none was shown.
  std::string LastText() const { return shown.empty() ? std::string() : shown.back().text.str(); }

 private:
  std::deque<int> answers_;
  MessageBoxService* previous_;
};

}  // namespace platform

// The program's message box: caption the application's name.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The text of a string resource.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
// With an owner window and a caption of its own (null: the application's name).
int MessageBoxFor(CWnd* owner, const char* text, const char* caption, UINT type);
