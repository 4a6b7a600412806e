// A Yes/No question put to the user while a file is read. The desktop answers it with
// its message box; tests and batch runs answer it with a script.
#pragma once

class IQuestion {
 public:
  // The message box's answers.
  enum Answer { Yes = 6, No = 7 };
  virtual ~IQuestion() = default;
  // Shows the text with a question icon and the buttons Yes and No.
  virtual int AskYesNo(const char* text) = 0;
};
