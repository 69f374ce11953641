// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/loadform.h"

#include <QApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "archive/vxk_loaders.h"
#include "archive/vxk_system.h"
#include "archive/vxkomp.h"
#include "common/apl_dir.h"
#include "common/data_ids.h"
#include "common/file_utils.h"
#include "common/report.h"
#include "platform/fault_guard.h"
#include "platform/paths.h"
#include "platform/ui/fonts.h"
#include "platform/ui/shadow_label.h"
#include "platform/ui/window_util.h"
#include "shell/settings.h"
#include "sound/vxsound_layer.h"

namespace shell {

// Brings the game up behind a loading window and keeps the numbers of its sound buffers. Showing
// the form starts a timer whose handler runs the whole sequence once: directory and settings,
// sound library, archives, buffers, volumes and pictures. The settings must come first, because
// they choose how the archives are opened and how loud the buffers are. When the sound library, an
// archive or the guarded buffer creation fails, AbortStartup closes both windows and the sequence
// stops. The table here ties each file to its buffer and serves both creation and lookup by name.
const std::array<SoundBuffers::Row, 14> SoundBuffers::kRows = {{
    {"SFXDATA\\MUSIC\\MUSIC.WAV", &SoundBuffers::MusicBuffer, -1},
    {"SFXDATA\\SFX\\death.WAV", &SoundBuffers::DeathBuffer, -1},
    {"SFXDATA\\SFX\\error.WAV", &SoundBuffers::ErrorBuffer, -1},
    {"SFXDATA\\SFX\\ogrebum.WAV", &SoundBuffers::OgreBumBuffer, -1},
    {"SFXDATA\\SFX\\ogreshw2.WAV", &SoundBuffers::OgreShwBuffer, -1},
    {"SFXDATA\\SFX\\zed.WAV", &SoundBuffers::ZedBuffer, -1},
    {"SFXDATA\\SPEECH\\KRAL1.WAV", nullptr, 0},
    {"SFXDATA\\SPEECH\\KRAL2.WAV", nullptr, 1},
    {"SFXDATA\\SPEECH\\KRAL3.WAV", nullptr, 2},
    {"SFXDATA\\SPEECH\\KRAL4.WAV", nullptr, 3},
    {"SFXDATA\\SPEECH\\KRALb1.WAV", nullptr, 4},
    {"SFXDATA\\SPEECH\\KRALb2.WAV", nullptr, 5},
    {"SFXDATA\\SPEECH\\KRALb3.WAV", nullptr, 6},
    {"SFXDATA\\SPEECH\\KRALb4.WAV", nullptr, 7},
}};

// A row with a member pointer names its buffer directly. Otherwise index runs over both arrays as
// one range: 0 to 3 lie in KralBuffers, 4 to 7 in KralBBuffers, so index 5 gives KralBBuffers[1].
// A row with neither a pointer nor an index of 0 to 7 would reach outside the arrays.
std::int32_t& SoundBuffers::BufferOf(const Row& row) {
    if (row.buffer) return this->*row.buffer;
    return row.index < 4 ? KralBuffers[static_cast<std::size_t>(row.index)]
                         : KralBBuffers[static_cast<std::size_t>(row.index - 4)];
}

// The pointer leads into this object and must not outlive it. The const_cast only lets the lookup
// reuse BufferOf; the caller gets the number as const again. A found buffer may still hold a
// negative code.
const std::int32_t* SoundBuffers::Find(std::string_view file) const {
    for (const Row& row : kRows)
        if (platform::AsciiEqualsIgnoreCase(row.file, file))
            return &const_cast<SoundBuffers*>(this)->BufferOf(row);
    return nullptr;
}

bool SoundBuffers::SetMusicVolume(std::int32_t volume) { return VXS_SetSoundBufferVolume(MusicBuffer, volume); }

// Sets all five effect buffers even when one call fails; the answer is that of the last call, for
// ZedBuffer.
bool SoundBuffers::SetEffectsVolume(std::int32_t volume) {
    bool last = false;
    for (std::int32_t b : {DeathBuffer, ErrorBuffer, OgreBumBuffer, OgreShwBuffer, ZedBuffer})
        last = VXS_SetSoundBufferVolume(b, volume);
    return last;
}

bool SoundBuffers::SetSpeechVolume(std::int32_t volume) {
    bool last = false;
    for (std::int32_t b : KralBuffers) last = VXS_SetSoundBufferVolume(b, volume);
    for (std::int32_t b : KralBBuffers) last = VXS_SetSoundBufferVolume(b, volume);
    return last;
}

void SoundBuffers::StopMusic() { VXS_StopSoundBuffer(MusicBuffer); }
void SoundBuffers::PlayMusic() { VXS_PlaySoundBuffer(MusicBuffer, 1); }

// A name that is not in kRows is passed over without a message.
void SoundBuffers::Play(std::string_view file) const {
    if (const std::int32_t* buffer = Find(file)) VXS_PlaySoundBuffer(*buffer, 0);
}

namespace {

QLabel* Picture(QWidget* parent, const QString& resource, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    platform::ui::SetCrispPicture(label, QImage(resource));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

// The form keeps references to settings, sounds and host, so all three must outlive it.
TLoadingForm::TLoadingForm(vx::AppSettings& settings, SoundBuffers& sounds, StartupHost& host, QWidget* parent)
    : QDialog(parent), settings_(settings), sounds_(sounds), host_(host) {
    setObjectName(QStringLiteral("LoadingForm"));
    setWindowTitle(QStringLiteral("load -Kvarelo 2.1"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(312, 108);
    setFont(platform::ui::DialogFont());

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(0, 0, 312, 108);
    // Created before the labels and blocks, so that these siblings are stacked above it. The 2
    // pixel offset leaves the panel's frame visible: 312 - 2 * 2 = 308 and 108 - 2 * 2 = 104.
    Image1 = Picture(panel, QStringLiteral(":/ui/LOADING_BOARD.PNG"), QRect(2, 2, 308, 104));

    KLabel21 = new platform::ui::ShadowLabel(QString::fromUtf8("Startují se Kvarelo ..."), panel);
    KLabel21->setFont(platform::ui::ArialFont(21, true));
    KLabel21->setColor(Qt::yellow);
    KLabel21->setShadowColor(QColor(0, 128, 128));
    KLabel21->setShadowSize(2);
    KLabel21->setAutoSize(false);
    KLabel21->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    KLabel21->setGeometry(8, 20, 305, 25);

    StatusLabel = new QLabel(panel);
    StatusLabel->setGeometry(8, 0, 305, 17);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setFont(platform::ui::ArialFont(12, true));
    StatusLabel->hide();

    // One left edge for each element of SI; both must keep the same length. The last block ends at
    // 259 + 49 = 308, inside the 312 pixel window.
    const int lefts[6] = {3, 55, 105, 157, 208, 259};
    for (std::size_t i = 0; i < SI.size(); ++i) {
        SI[i] = Picture(panel, QStringLiteral(":/ui/WALL_BLOCK.PNG"), QRect(lefts[i], 55, 49, 50));
        SI[i]->setObjectName(QStringLiteral("SI%1").arg(i + 1));
        SI[i]->hide();
    }

    LoadTimer = new QTimer(this);
    LoadTimer->setInterval(200);
    connect(LoadTimer, &QTimer::timeout, this, &TLoadingForm::LoadTimerTimer);
}

void TLoadingForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored: the sequence runs once
    platform::ui::CenterOnScreen(this);
    // The work waits for the timer instead of running here, so that the event loop can bring the
    // window up first.
    LoadTimer->start();
}

// Only the sequence ends the window: neither Esc nor the close box does.
void TLoadingForm::reject() {}

void TLoadingForm::LoadTimerTimer() {
    // The timer repeats every 200 ms and Step processes events, so a timer left running would
    // enter RunSequence again in the middle of a step.
    LoadTimer->stop();
    RunSequence();
}

void TLoadingForm::AbortStartup() {
    aborted = true;
    host_.CloseMainWindow();
    // Calls done directly, since reject is overridden to do nothing. RunSequence must still return
    // by itself after this call.
    done(QDialog::Rejected);
}

void TLoadingForm::Step(const char* status, int picture) {
    StatusLabel->setText(QString::fromUtf8(status));
    // Pictures count from 1, so picture 6 shows SI[5]. Blocks shown earlier stay visible, and the
    // row grows with the steps.
    if (picture > 0) SI[static_cast<std::size_t>(picture - 1)]->show();
    emit stepShown(StatusLabel->text(), picture);
    // The sequence occupies the GUI thread; without this call the new status and block would not
    // be painted until it ended.
    QApplication::processEvents();
}

// Either mark is enough: the application number or the user parameter. The message appears only
// when both differ.
bool TLoadingForm::AcceptDataArchive(std::int32_t archive, std::uint16_t userParam, const char* message) {
    if (VXK_GetArchiveApplication(archive) == vx::kGameApplicationId) return true;
    if (VXK_GetArchiveUserParam(archive) == userParam) return true;
    VX_Message(vx::kMessageError, message);
    return false;
}

bool TLoadingForm::RunSequence() {
    Step("Zjišťují se nastavení aplikace ...", 0);
    // What a write cut short by a crash left behind.
    VX_RemoveStaleTemporaryFiles();
    // Must run before any archive is opened, since the paths below are built from AplDir().
    ResolveAplDir();
    LoadSettings(settings_);

    Step("Inicializuje se DirectX ...", 1);
    if (!Vxs_init(host_.WindowHandle())) {
        AbortStartup();
        return false;
    }

    Step("Načítají se sdílená data ...", 2);
    // These calls answer with a number, negative on failure, unlike VXK_OpenArchive below, which
    // answers with a bool. The About archive is tried only when the first call succeeded.
    if (VXK_OpenZantoVXK(0) < 0 ||
        VXK_OpenSystemVXK(archives.AboutArchive, platform::JoinPath(vx::AplDir(), "VXAbout.VXK"), 0) < 0) {
        AbortStartup();
        return false;
    }

    Step("Načítají se grafická data aplikace ...", 3);
    const std::int32_t mode = settings_.LoadData ? kVxkMemoryMode : kVxkFileMode;
    // When opening fails, the || skips AcceptDataArchive, so its message is kept for a file that
    // opened but does not carry the expected marks.
    if (!VXK_OpenArchive(archives.GfxArchive, platform::JoinPath(vx::AplDir(), "Kvr2.vxk"), mode) ||
        !AcceptDataArchive(archives.GfxArchive, vx::kGfxArchiveUserParam,
                           "Soubor Kvr2.VXK není originální datový soubor aplikace Kvarelo")) {
        AbortStartup();
        return false;
    }

    Step("Načítají se zvuková data aplikace ...", 4);
    if (!VXK_OpenArchive(archives.SfxArchive, platform::JoinPath(vx::AplDir(), "Kvr2SFX.vxk"), mode) ||
        !AcceptDataArchive(archives.SfxArchive, vx::kSfxArchiveUserParam,
                           "Soubor Kvr2SFX.VXK není originální datový soubor aplikace Kvarelo")) {
        AbortStartup();
        return false;
    }

    Step("Vytvářejí se SoundBuffery ...", 5);
    // A fault inside the sound library ends the start-up with a message.
    platform::GuardResult created = platform::RunGuarded([this] {
        // A negative code for a single file is stored like a number and does not end the start-up;
        // only a result other than Completed does.
        for (const SoundBuffers::Row& row : SoundBuffers::kRows) sounds_.BufferOf(row) = Vxs_CreateSoundBuffer(row.file);
    });
    if (created != platform::GuardResult::Completed) {
        VX_Message(vx::kMessageError,
                   "Při inicializaci DirectSound došlo k chybě. Tato hra potřebuje alspoň DirectX 5.");
        AbortStartup();
        return false;
    }
    VXK_CloseArchive(archives.SfxArchive);

    Step("Dokončuje se inicializace ...", 6);
    // Needs the buffer numbers from the step before. The volumes are set before the music starts,
    // so that it begins at the stored volume.
    sounds_.SetMusicVolume(settings_.MusicVolume);
    sounds_.SetEffectsVolume(settings_.SoundVolume);
    sounds_.SetSpeechVolume(settings_.SpeechVolume);

    host_.ClearStatusLine();
    if (settings_.Music) VXS_PlaySoundBuffer(sounds_.MusicBuffer, 1);

    QImage logo;
    // Neither picture is required: when one fails to load, the host is not called for it and the
    // start-up still succeeds.
    if (VXK_LoadAnyBitmap("gfxdata\\logo.bmp", logo)) host_.SetTitlePicture(logo);
    QImage credits;
    if (VXK_LoadAnyBitmap("GfxData\\credits.bmp", credits)) host_.SetCreditsPicture(credits);

    done(QDialog::Accepted);
    return true;
}

}  // namespace shell
