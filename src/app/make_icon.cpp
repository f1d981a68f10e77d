// tessaro-icon: writes the application icon as a PNG for the desktop entry, from the
// same drawing the program shows as its window icon.
//
//   tessaro-icon OUTPUT.png [SIZE]
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "ui/widgets/about.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tessaro-icon OUTPUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "tessaro-icon: SIZE must be 16..1024\n");
    return 2;
  }
  if (!tessaro::ui::TessaroIconImage(size).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "tessaro-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
