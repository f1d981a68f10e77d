// The dialog helpers every window shares: the suffix a typed save name gets, and the
// hand-off of a path to the desktop.
#include <gtest/gtest.h>

#include <QUrl>

#include "ui/widgets/dialogs.h"
#include "ui/widgets/scripted_dialogs.h"

namespace tessaro {
namespace {

TEST(SaveDialogSuffix, AddsTheFiltersSuffixUnlessTheNameHasOneOfIts) {
  const QString bitmaps = "Bitmaps (*.bmp *.BMP)";
  const QString lists = "File lists (*.lst *.txt);;All files (*)";
  struct Case {
    QString typed, filter, saved;
  };
  // A dot inside a folder name is not taken for a suffix, a filter of only "*" or none adds
  // nothing, and an empty name stays empty.
  const Case cases[] = {
      {"/tmp/mypic", bitmaps, "/tmp/mypic.bmp"},
      {"/tmp/mypic.bmp", bitmaps, "/tmp/mypic.bmp"},
      {"/tmp/MYPIC.BMP", bitmaps, "/tmp/MYPIC.BMP"},
      {"/tmp/mypic.png", bitmaps, "/tmp/mypic.png.bmp"},  // written as BMP: named so
      {"/tmp/my.pics/photo", bitmaps, "/tmp/my.pics/photo.bmp"},
      {"/tmp/mylist", lists, "/tmp/mylist.lst"},
      {"/tmp/mylist.txt", lists, "/tmp/mylist.txt"},
      {"/tmp/mylist.Lst", lists, "/tmp/mylist.Lst"},
      {"/tmp/anything", "All files (*)", "/tmp/anything"},
      {"/tmp/anything", "", "/tmp/anything"},
      {"", bitmaps, ""},  // cancelled stays cancelled
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::WithDefaultSuffix(c.typed, c.filter), c.saved) << c.typed.toStdString();
}

// The scripted dialogs record each request as "name|start folder|filter" and hand out each
// scripted answer once. The second call finds none left, answers as a cancel would, and gets no
// suffix.
TEST(SaveDialogSuffix, SaveFileAsAppliesItToTheDialogsAnswer) {
  ui::TScriptedDialogs dialogs;
  dialogs.Files["svfilelist"] = {"/tmp/mylist"};
  EXPECT_EQ(ui::SaveFileAs(dialogs, nullptr, "svfilelist", "/tmp/", "File lists (*.lst)"),
            "/tmp/mylist.lst");
  EXPECT_EQ(dialogs.DialogDirectories, QStringList({"svfilelist|/tmp/|File lists (*.lst)"}));
  EXPECT_EQ(ui::SaveFileAs(dialogs, nullptr, "svfilelist", "/tmp/", "File lists (*.lst)"), "");
}

TEST(DesktopOpener, ReportsTheOpenersAnswerAndAFailureNamesThePath) {
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    QStringList asked;
    // TQtDialogs hands the path to the function it was built with, as a local-file URL, and
    // OpenWithDesktop returns that function's answer.
    ui::TQtDialogs dialogs([&](const QUrl& url) {
      asked << url.toLocalFile();
      return opens;
    });
    EXPECT_EQ(dialogs.OpenWithDesktop("/tmp/some folder"), opens);
    EXPECT_EQ(asked, QStringList({"/tmp/some folder"}));

    ui::TScriptedDialogs scripted;
    scripted.DesktopOpens = opens;
    // OpenOnDesktop records the path as opened, and posts an Error naming it only when the opener
    // says no.
    ui::OpenOnDesktop(scripted, nullptr, "/tmp/some folder");
    EXPECT_EQ(scripted.Opened, QStringList({"/tmp/some folder"}));
    EXPECT_EQ(scripted.Messages,
              opens ? QStringList()
                    : QStringList({"Error|No program of this desktop could open /tmp/some folder."}));
  }
}

}  // namespace
}  // namespace tessaro
