// A folder of links for tests that tell files apart: in.fa, a symbolic and
// a hard link to it, a link into a subfolder and a dangling link; the
// working directory is the folder while the object lives.
#ifndef CORVANTIS_TESTS_LINKEDFOLDER_H
#define CORVANTIS_TESTS_LINKEDFOLDER_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

namespace corvantis::test {

class LinkedFolder {
 public:
  LinkedFolder() : _here(_dir.path()) {
    _dir.Write("in.fa", ">a\nACGT\n");
    mkdir(_dir.File("sub").c_str(), 0777);
    _dir.Write("sub/model.bg", "model\n");
    EXPECT_EQ(symlink("in.fa", _dir.File("link.fa").c_str()), 0);
    EXPECT_EQ(link(_dir.File("in.fa").c_str(), _dir.File("hard.fa").c_str()), 0);
    EXPECT_EQ(symlink("sub", _dir.File("sublink").c_str()), 0);
    EXPECT_EQ(symlink("sub/new.gff", _dir.File("dangling.gff").c_str()), 0);
  }

 private:
  TempDir _dir;
  WorkingDirectory _here;
};

}  // namespace corvantis::test

#endif
