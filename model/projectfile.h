// Saving and opening a project file (".pat") without risk to what is already there:
// a save replaces the old file only once the new one is complete and on the disk, and
// an open replaces the project only once the whole file has been read.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CProject;
class PatternList;

// Both throw CFileException or CArchiveException (GetErrorMessage gives the sentence to
// show). A failed save leaves the old file as it was; a failed open leaves the project
// as it was.
void SaveProject(const char* path, CProject& project);
// The file is read into a new project (made with or without the library's default
// materials, as a new document's), which then takes the place of project's contents.
void OpenProject(const char* path, CProject& project, bool withDefaultMaterials = false);

// The same, reporting instead of throwing: false with the message in error.
bool SaveProject(const char* path, CProject& project, CString& error);
bool OpenProject(const char* path, CProject& project, bool withDefaultMaterials, CString& error);

// The file's bytes in memory (name gives the archive its file name, whose extension
// chooses the record layouts).
std::vector<BYTE> SaveProjectToBytes(CProject& project, const char* name = "project.pat");
void OpenProjectFromBytes(std::vector<BYTE> bytes, CProject& project, bool withDefaultMaterials = false,
                          const char* name = "project.pat");

// What a reader of another file hands over, made what a save and an open of it give
// back: the patterns (or the whole project) pass through the project file's writer
// and reader in memory, so close points are thinned, empty texts and one-point
// polylines dropped, and whatever the open would refuse is refused now, before anything
// is shown or saved. False when it was refused: message says why (under path), and
// what was given is left as it was for the caller to drop.
bool NormaliseAsSaved(PatternList& patterns, const char* path, CString& message);
bool NormaliseAsSaved(CProject& project, const char* path, CString& message);
