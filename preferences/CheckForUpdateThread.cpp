#include "preferences/CheckForUpdateThread.h"

#include "app/App.h"
#include "framework/Application.h"
#include "framework/HTTPSocket.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "framework/Website.h"

#include <memory>

std::string CheckForUpdateThread::NewVersionAvailableMessage() {
  return fw::GetLocalizedString("CheckForUpdateThread.NewVersionAvailableMessage",
                                "Update notification\r"
                                "\r"
                                "A new version of %APPLICATIONNAME% is available online.\r"
                                "You can download it right now from our website.",
                                "");
}

void CheckForUpdateThread::Event_Run() {
  auto socket = std::make_unique<fw::HTTPSocket>();
  socket->SetRequestHeader("User-Agent", fw::ApplicationName());
  socket->setYield(true);
  std::string address =
      fw::WebsiteHost() + "/" + fw::Lowercase(fw::ReplaceAll(fw::ApplicationName(), " ", "")) + "/version.txt";
  // The reply is only searched: whatever its status or content, nothing in it is run or opened.
  std::string page = socket->Get(address, 10);

  // Plain text searches, not a comparison of version numbers: a page naming 2.10 contains 2.1.
  if (fw::InStr(page, fw::ApplicationName()) > 0) {
    std::string version = fw::Str(app().MajorVersion) + "." + fw::Str(app().MinorVersion);
    if (fw::InStr(page, version) == 0) {
      std::string notice = fw::Replace(NewVersionAvailableMessage(), "%APPLICATIONNAME%", fw::ApplicationName());
      // The main thread shows the notice; it gets its own copy of the text.
      PostToMainThread([notice] { app().displayMessage(notice); });
    }
  }
}
