/*
 * Routes every message box to one replaceable service. The Afx functions build a request in
 * MessageBoxFor and hand it to the installed service, or to the headless one when the pointer is
 * null.
 */
#include "platform/msgbox.h"

#include <cstdio>

#include "platform/strings.h"
#include "platform/winapp.h"

namespace platform {

namespace {

// Nobody to ask: the default button, with the text where a person may see it.
class HeadlessMessageBoxes : public MessageBoxService {
 public:
  int Show(const MessageBoxRequest& r) override {
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    return DefaultButton(r.type);
  }
};

// Not owned: whoever installs a service must take it out before destroying it.
MessageBoxService* installed = nullptr;

}  // namespace

MessageBoxService& MessageBoxes() {
  static HeadlessMessageBoxes headless;
  return installed ? *installed : headless;
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service) {
  MessageBoxService* old = installed;
  installed = service;
  return old;
}

std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int DefaultButton(UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  // MB_YESNO with MB_DEFBUTTON2 is 0x104: the masked bits give index 1, which is IDNO.
  // MB_DEFBUTTON3 gives index 2, past the two buttons, so the first one, IDYES, is taken.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

// Keeps the service it replaces, so scripts can be nested if they are destroyed in reverse order.
ScriptedMessageBoxes::ScriptedMessageBoxes() : previous_(SetMessageBoxService(this)) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxService(previous_); }

ScriptedMessageBoxes& ScriptedMessageBoxes::Answer(int id) {
  answers_.push_back(id);
  return *this;
}

int ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
  // Logged before the answer is chosen, so boxes without a scripted answer are in the log too.
  shown.push_back(request);
  if (answers_.empty()) {
    ++unexpected;
    return DefaultButton(request.type);
  }
  const int id = answers_.front();
  answers_.pop_front();
  return id;
}

}  // namespace platform

int MessageBoxFor(CWnd* owner, const char* text, const char* caption, UINT type) {
  platform::MessageBoxRequest r;
  r.text = text ? text : "";
  // Only a null caption falls back to the application's name; an empty one stays empty.
  if (caption) {
    r.caption = caption;
  } else {
    CWinApp* app = AfxGetApp();
    r.caption = app && !app->m_strAppName.IsEmpty() ? app->m_strAppName : CString("Quillomar");
  }
  r.type = type;
  r.owner = owner;
  return platform::MessageBoxes().Show(r);
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/) {
  return MessageBoxFor(nullptr, text, nullptr, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT /*helpId*/) {
  return MessageBoxFor(nullptr, LoadStringRes(stringId), nullptr, type);
}
