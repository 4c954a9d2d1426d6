#pragma once

#include <string>

namespace Platform {

// Replaces the file's contents all at once: writes a temporary file beside it
// (readable and writable by the user alone), flushes it to disk and renames it
// over the file, so a reader sees either the old or the new contents, never a
// part of them. A missing folder is created for the user alone. A symbolic
// link stays: the file it leads to is replaced (its temporary beside it).
// False when any step fails, when the name is that of something other than a
// file (a folder, a device) or a link whose target is missing (logged); the
// old file or link is then left as it was.
bool WriteFileAtomically(const std::string& fileName, const std::string& contents);

// The same for a file that others may share (a data file of the install):
// the new contents keep the permissions of the file they replace.
bool ReplaceFileKeepingMode(const std::string& fileName, const std::string& contents);

// Removes the temporary files WriteFileAtomically leaves beside the file when
// the program is killed between writing one and renaming it
// ("<file>.~being-written~XXXXXX", six letters or digits), and nothing else:
// files a person named, such as "<file>.backup", stay; for a symbolic link
// those beside its target. Only while no other writer of the file runs.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::string& fileName);

// The folder part of a file name with its trailing "/"; "./" when it has none.
std::string FolderOf(const std::string& fileName);

}  // namespace Platform
