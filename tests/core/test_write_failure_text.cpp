// The words a person reads when a file cannot be written: one sentence per cause,
// the file named as given, and the causes recovered from a library's text or from
// the folder when the writer lost them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/write_failure_text.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// Codes are built in the generic category so they compare equal with what the functions under test
// return for the same errno value.
std::error_code Errno(int e) { return std::error_code(e, std::generic_category()); }

TEST(WriteFailureText, EachCauseInPlainWordsNamingTheFile) {
  const fs::path file = "/media/stick/holiday/output.bmp";
  // Every cause-specific sentence is followed by this same sentence naming the file; the cause
  // sentence names the file's parent folder.
  const std::string written = " /media/stick/holiday/output.bmp could not be written.";
  struct Case {
    std::error_code cause;
    std::uintmax_t free;
    std::string text;
  };
  // The free figure matters only for ENOSPC: 3 x 1024 x 1024 + 400 x 1024 = 3,555,328 bytes, 3.39
  // binary megabytes, is shown as "3.4 MB". EMFILE has no sentence of its own and falls back to
  // the system's message, and an empty code gives the no-reason sentence.
  const Case cases[] = {
      {Errno(ENOSPC), 0, "The disk is full: 0 bytes free in /media/stick/holiday." + written},
      {Errno(ENOSPC), 3 * 1024 * 1024 + 400 * 1024,
       "The disk is full: 3.4 MB free in /media/stick/holiday." + written},
      {Errno(EDQUOT), 0, "Your disk quota is used up in /media/stick/holiday." + written},
      {Errno(ENOENT), 0, "The folder /media/stick/holiday does not exist." + written},
      {Errno(ENOTDIR), 0, "The folder /media/stick/holiday does not exist." + written},
      {Errno(EACCES), 0,
       "You have no permission to write in the folder /media/stick/holiday." + written},
      {Errno(EPERM), 0,
       "You have no permission to write in the folder /media/stick/holiday." + written},
      {Errno(EROFS), 0, "The disk of /media/stick/holiday is read-only." + written},
      {Errno(EIO), 0,
       "The disk failed while writing (input/output error); it may be damaged or removed." +
           written},
      {Errno(EFBIG), 0, "The file is too large for the disk's file system." + written},
      {Errno(ENAMETOOLONG), 0, "The file name is too long for the disk." + written},
      {Errno(EISDIR), 0, "A folder of that name is in the way." + written},
      {Errno(EMFILE), 0,
       "/media/stick/holiday/output.bmp could not be written: " + Errno(EMFILE).message() + "."},
      {std::error_code(), 0,
       "/media/stick/holiday/output.bmp could not be written, for a reason the system did not "
       "give."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause.message());
    EXPECT_EQ(WriteFailureText(file, c.cause, c.free), c.text);
  }
  // Without a figure the folder's free space is measured: a real folder has one.
  testing_support::TempDir dir;
  // Called without a free figure, so the function measures the temporary folder; rfind with start
  // 0 checks the prefix.
  const std::string measured = WriteFailureText(dir / "a.png", Errno(ENOSPC));
  EXPECT_EQ(measured.rfind("The disk is full: ", 0), 0u) << measured;
  EXPECT_NE(measured.find(" free in " + dir.path().string() + "."), std::string::npos) << measured;
}

TEST(WriteFailureText, ByteCountsAsAPersonReadsThem) {
  // Counts under 1000 are exact, with "1 byte" singular. 1000 bytes is 0.98 KB and shows as "1.0
  // KB". The cases expect one decimal below ten units (1.0 MB, 5.0 GB, 1.5 TB) and none for 12 KB.
  const std::pair<std::uintmax_t, const char*> cases[] = {
      {0, "0 bytes"},         {1, "1 byte"},           {999, "999 bytes"},
      {1000, "1.0 KB"},       {12 * 1024, "12 KB"},     {1024 * 1024, "1.0 MB"},
      {5ull << 30, "5.0 GB"}, {1500ull << 30, "1.5 TB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteCountText(bytes), text) << bytes;
}

TEST(WriteFailureText, CauseFoundInALibrarysText) {
  // The cause is recovered when a system message for an errno value appears anywhere in the
  // library's text, even after a newline.
  EXPECT_EQ(WriteFailureCauseInText("unable to write to target b.png.part\nunix error: " +
                                    Errno(ENOSPC).message()),
            Errno(ENOSPC));
  EXPECT_EQ(WriteFailureCauseInText("unable to open: " + Errno(EROFS).message()), Errno(EROFS));
  // Text holding no system message, and empty text, yield no cause.
  EXPECT_FALSE(WriteFailureCauseInText("vips2png: libpng write error"));
  EXPECT_FALSE(WriteFailureCauseInText(""));
}

TEST(WriteFailureText, CauseProbedFromTheFolder) {
  testing_support::TempDir dir;
  // A file inside a subfolder that does not exist is reported as ENOENT.
  EXPECT_EQ(ProbeWriteFailureCause(dir / "gone" / "a.png"), Errno(ENOENT));
  // A healthy folder with room gives no cause to claim.
  if (fs::space(dir.path()).available >= (std::uintmax_t(1) << 20)) {
    EXPECT_FALSE(ProbeWriteFailureCause(dir / "a.png"));
  }
}

}  // namespace
}  // namespace tessaro
