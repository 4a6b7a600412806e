// The desktop platform in one object: made once, after the QApplication, it puts the
// Qt side of every stand-in in force (posted messages and timers on the event loop,
// message boxes, file dialogs, clipboard, settings, the frames of new documents, the
// cursors the tasks ask for, font substitutes) and puts the previous ones back when
// it goes.
#pragma once

#include <memory>

class ISettings;

class CQtPlatform {
 public:
  struct Options {
    // Settings in memory (tests) instead of the INI file under the maker's key.
    bool memorySettings = false;
    // Message boxes and file dialogs shown to a person; off, the headless services
    // answer (tests install their scripts over either).
    bool interactive = true;
  };
  CQtPlatform();
  explicit CQtPlatform(Options options);
  ~CQtPlatform();
  CQtPlatform(const CQtPlatform&) = delete;
  CQtPlatform& operator=(const CQtPlatform&) = delete;

  ISettings& Settings() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
