/*
 * Builds the main image page: a preview that takes double clicks and file drops, a load button, a
 * Monochrome box, name, size and aspect labels, and a histogram with four channel buttons. Every
 * way in (the button, a double click, a drop) ends in LoadMainImageFile, which checks the file
 * through CheckMainImage before changing any state. The decoded picture is kept in decoded_ and
 * copied into the shared mainImage_ on each ShowMainImage, greyed when Monochrome is ticked, so
 * unticking the box restores the colours without rereading the file.
 */
#include "ui/pages/main_image_page.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "image/image_functions.h"
#include "image/picture_files.h"
#include "core/messages.h"
#include "panels/mosaic_size.h"
#include "render/project_api.h"
#include "ui/pages/picture_filter.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/user_settings.h"

namespace tessaro::ui {

namespace {
constexpr int kPreviewWidth = 300, kPreviewHeight = 220;
}  // namespace

TMainImagePage::TMainImagePage(IDialogs& dialogs, TBitmap32& mainImage, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), mainImage_(mainImage) {
  setObjectName("tsmainimage");
  auto* grid = new QGridLayout(this);
  mainImagePreview_ = PreviewLabel(this, "imgmain", kPreviewWidth, kPreviewHeight);
  mainImagePreview_->setText("Double Click to Load Main Image");
  // The filter sends the preview's double clicks and drops to this page's eventFilter.
  mainImagePreview_->installEventFilter(this);
  mainImagePreview_->setAcceptDrops(true);
  grid->addWidget(mainImagePreview_, 0, 0, Qt::AlignTop);
  auto* side = new QVBoxLayout;
  loadButton_ = Button(this, "btloadmain", "Load Main Image");
  connect(loadButton_, &QPushButton::clicked, this, &TMainImagePage::LoadMainImage);
  side->addWidget(loadButton_);
  monochromeBox_ = Check(this, "cbmonomain", "Monochrome", false);
  // Emits valuesChanged even before any file is loaded, although ShowMainImage then does nothing.
  connect(monochromeBox_, &QCheckBox::toggled, this, [this] {
    ShowMainImage();
    emit valuesChanged();
  });
  side->addWidget(monochromeBox_);
  side->addSpacing(12);
  nameLabel_ = NamedLabel(this, "lbmainname");
  sizeLabel_ = NamedLabel(this, "lbmainsize");
  aspectLabel_ = NamedLabel(this, "lbmainaspect");
  side->addWidget(nameLabel_);
  side->addWidget(sizeLabel_);
  side->addWidget(aspectLabel_);
  side->addSpacing(12);
  histogramPreview_ = PreviewLabel(this, "imghist", 128, 48);
  side->addWidget(histogramPreview_);
  auto* channels = new QHBoxLayout;
  const char* names[] = {"btrgb", "btr", "btg", "btb"};
  const char* captions[] = {"RGB", "R", "G", "B"};
  // The channel number passed to ShowHistogram follows the button order: 0 RGB, 1 R, 2 G, 3 B.
  for (int channel = 0; channel < 4; ++channel) {
    QPushButton* b = Button(this, names[channel], captions[channel]);
    b->setFixedWidth(40);
    connect(b, &QPushButton::clicked, this, [this, channel] { ShowHistogram(channel); });
    channels->addWidget(b);
  }
  channels->addStretch(1);
  side->addLayout(channels);
  side->addStretch(1);
  grid->addLayout(side, 0, 1);
  grid->setColumnStretch(1, 1);
}

TMainImageValues TMainImagePage::Values() const { return {file_, monochromeBox_->isChecked()}; }

void TMainImagePage::LoadMainImage() {
  const QString file =
      dialogs_.OpenFile(this, "opdlg", LastFolder(TFolderKind::MainImage, QString()), kPictureFilter);
  RememberFolder(TFolderKind::MainImage, file);
  LoadMainImageFile(file);
}

void TMainImagePage::LoadMainImageFile(const QString& file) {
  std::error_code ec;
  // A cancelled dialog gives an empty name; both an empty name and a path that is not a regular
  // file leave the page unchanged.
  if (file.isEmpty() || !std::filesystem::is_regular_file(S(file), ec)) return;
  // Refused here rather than at "Create Photo Mosaic": the page keeps the picture and
  // the file it had.
  TMainImageCheck checked = CheckMainImage(S(file));
  if (!checked.Ok) {
    dialogs_.Message(this, Q(checked.Error), Q(LangText(766554)));
    return;
  }
  // The file name and the decoded picture are replaced only after the check succeeds.
  file_ = S(file);
  decoded_ = std::move(checked.Image);
  ShowMainImage();
  emit valuesChanged();
}

void TMainImagePage::ShowMainImage() {
  // Nothing is shown until a file has been loaded.
  if (file_.empty()) return;
  // Starts from the decoded copy each time, so greying is never applied twice.
  mainImage_.Assign(decoded_);
  if (monochromeBox_->isChecked()) GreyBitmap(mainImage_, mainImage_, 1);
  FitPreview(mainImage_, preview_, MakeRect(0, 0, mainImagePreview_->width(), mainImagePreview_->height()));
  mainImagePreview_->setPixmap(Pixmap(preview_));
  nameLabel_->setText(QFileInfo(Q(file_)).fileName());
  sizeLabel_->setText(Q(MainImageSizeLabel(mainImage_.Width(), mainImage_.Height())));
  aspectLabel_->setText(Q(MainImageAspectLabel(mainImage_.Width(), mainImage_.Height())));
  // Each reshow resets the histogram to the RGB channel.
  ShowHistogram(0);
}

void TMainImagePage::ShowHistogram(int channel) {
  TBitmap32 histogram;
  // The histogram is drawn from the fitted preview, not from the full-size image.
  DrawHistogram(preview_, histogram, channel, THistogramSource::Bitmap);
  histogramPreview_->setPixmap(Pixmap(histogram));
}

bool TMainImagePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != mainImagePreview_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      LoadMainImage();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Only drags carrying URLs are accepted; the event is consumed either way.
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      // A dropped file takes the way of the file dialog's.
      auto* drop = static_cast<QDropEvent*>(event);
      drop->acceptProposedAction();
      // Only the first local file among the dropped URLs is loaded; any others are ignored.
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) {
          LoadMainImageFile(url.toLocalFile());
          break;
        }
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace tessaro::ui
