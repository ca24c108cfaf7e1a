/*
 * Implements the desktop services with the toolkit: message boxes, a beep run on the main thread,
 * handing http addresses to the browser, a folder dialog, and finding the Resources folder beside
 * the executable's folder.
 */
#include "framework/qt/SystemDesktop.h"

#include "framework/BundleInfo.h"
#include "framework/qt/MainThread.h"
#include "framework/qt/MessageBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include <filesystem>

namespace fw::detail {

void SystemDesktop::showMessage(const std::string& text) { showMessageBox(text); }

// This desktop does nothing when a message box has been shown.
void SystemDesktop::messageBoxShown(QWidget&, const std::string&) {}

void SystemDesktop::beep() {
  // The beep is queued to the main thread rather than made by the caller's thread.
  postToMainThread([] { QApplication::beep(); });
}

void SystemDesktop::openURL(const std::string& address) {
  // The address is only ever an http address; the browser is started without a shell.
  QUrl url(QStringLiteral("http://") + QString::fromStdString(address), QUrl::StrictMode);
  // The address gets an http prefix; anything that then fails strict parsing, or parses without a
  // host, is dropped silently.
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) return;
  QDesktopServices::openUrl(url);
}

std::optional<std::string> SystemDesktop::chooseFolder() {
  QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow());
  // A cancelled dialog returns an empty path, reported as no choice.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::string SystemDesktop::resourcesFolder() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the executable's link cannot be read, the answer is an empty path.
  if (error) return {};
  // Example: an executable at /x/App/bin/app gives /x/App/Resources.
  return (executable.parent_path().parent_path() / "Resources").string();
}

std::string SystemDesktop::websiteHost() { return bundle::kWebsiteHost; }

}  // namespace fw::detail
