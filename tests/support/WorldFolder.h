// The test world the build writes once per build tree (build/world), and client folders made
// from it in a test's own temporary folder without running the world generator again.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The generated world of this build tree.
std::string GeneratedWorldFolder();

// Makes `dest` a client folder holding the generated world. The archives are hard links to the
// generated ones (copies where the file system refuses links); every other file, and the files
// named in `changed` (paths relative to the world, for tests that change them in place), are
// real copies, so that nothing a test or the client writes reaches the shared world. Returns
// false, with a test failure, when the world is missing.
bool LinkWorld(const std::string& dest, const std::vector<std::string>& changed = {});

// Writes the test world's default skin archive to `path` (a copy of the generated one: encoding
// its sprites again costs more than many a test that needs it).
void WriteDefaultSkin(const std::string& path);

}  // namespace testsupport
