// The material library file "Material.dat" in the installation folder (with its
// backup "Material.bak"), the ".mtl" text import, and handing the library's default
// materials to a new project. The library dialog and the new project call these.
#pragma once

#include "platform/cstring.h"

class CMaterialCollectionList;
class CStdioFile;
class MaterialList;

// The installation folder ("Settings"/"MainDir", else the program's folder), ending
// with its separator.
CString GetMainDir();
// GetMainDir() + "Material.dat", and the backup beside it.
CString GetMatFilePath();
CString GetMatBackupPath();

// Reads the library into the (empty) list. A missing or empty file, or one holding no
// group, gives the "Default Collection" with one default material. A damaged file
// throws the archive exception and leaves the list empty.
void ReadMatFile(CMaterialCollectionList& library);
// Copies the old file over "Material.bak" (a failed copy is ignored), then writes the
// library safely: the old file stays whole when writing fails (CFileException or
// CArchiveException).
void SaveMatFile(CMaterialCollectionList& library);

// Moves every library material with the default flag to the end of list (the caller
// owns them now) and deletes the others; list gets one new default material when it is
// still empty. The groups keep stale pointers: DestroyCollections must follow.
void GetDefaultMaterials(CMaterialCollectionList& library, MaterialList* list);
// Deletes the groups without their materials and empties the library.
void DestroyCollections(CMaterialCollectionList& library);
// Deletes the groups with their materials and empties the library.
void DeleteCollections(CMaterialCollectionList& library);

// Reads a ".mtl" text file into list; false for a file that ends inside a record.
bool ImportMtlFile(CStdioFile* file, MaterialList* list);
