// mossbit-icons OUTDIR: draws the program's icon, his portrait in his first
// colour, as hicolor/<N>x<N>/apps/mossbit.png under OUTDIR for every size an
// icon theme looks for. Run while the program is built.

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "drawing/icon_painter.h"

namespace {
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: mossbit-icons OUTDIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (const int size : kSizes) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(dir)) {
      std::fprintf(stderr, "mossbit-icons: cannot create %s\n", qPrintable(dir));
      return 1;
    }
    const QImage image = mossbit::programIcon(size);
    if (!image.save(dir + QStringLiteral("/mossbit.png"))) {
      std::fprintf(stderr, "mossbit-icons: cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }
  return 0;
}
