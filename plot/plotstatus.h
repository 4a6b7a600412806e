// What a plot job tells the person at the cutter and reads back from them: the job's
// status window implements it, tests record it. The worker thread and the send path
// call it while the user-interface thread may be handling the window, always with the
// plotter's status lock held: an implementation hands each call to its own thread
// (posts) and never waits for that thread, and its getters read plain values that
// any thread may read.
#pragma once

#include "platform/cstring.h"

class Material;

class PlotStatus {
 public:
  virtual ~PlotStatus() = default;

  // A numbered notice (kMsgFinished, kMsgOnline ... of plotdefs.h), handled after the
  // ones posted before it.
  virtual void Post(int message, long param) = 0;
  // The send path passed a line on: it joins the command list unless it is "#GetXY".
  virtual void CommandSent(const CString& line) = 0;

  virtual void AddStatus(const CString& text) = 0;
  virtual void AddReason(const CString& text) = 0;
  virtual void ShowWaitForOnline() = 0;
  virtual void ShowWaitForStart() = 0;
  virtual void ShowNextMaterial() = 0;
  virtual void ShowNextFrame() = 0;
  virtual void ShowCopyOutOfBounds() = 0;
  virtual void ShowRestartForNextPass() = 0;
  virtual void ShowImageNumber(int n) = 0;

  virtual void SetTitle(const CString& title) = 0;
  virtual void EnableStart(bool enable) = 0;
  // One of the kItem controls of plotdefs.h.
  virtual void SetItemText(int id, const CString& text) = 0;
  virtual void SetMaterial(Material* material) = 0;
  virtual void SetNextMaterial(Material* material) = 0;
  // A normal end with the window kept open: Cancel becomes "&Close".
  virtual void ShowCloseButton() = 0;
  // The window should close itself (and clear the plotter's pointer to it).
  virtual void RequestClose() = 0;

  // Set by the person, read by the worker.
  virtual int GetImageCount() const = 0;
  virtual bool GetCloseAfterPlotting() const = 0;
  virtual bool IsCancelled() const = 0;
  virtual void SetCancelled(bool cancelled) = 0;
};
