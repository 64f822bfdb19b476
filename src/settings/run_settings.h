// Every setting of one run: built-in defaults, then the configuration file,
// then the command-line switches.
#pragma once

#include "core/mail_date.h"
#include "settings/extension_options.h"
#include "text/short_text.h"

namespace qv {

struct RunSettings {
  Text255 statusPath;  // STATUS.DAT's directory; after locating, its full path
  Text255 logDir;      // the mail log's directory, ending in '\' or ':'
  Text255 logName;     // the mail log's name; TELEMAIL.LOG by default
  Text255 logTyped;    // the log filespec as last given, letter case kept; empty when none was
  Text255 skipPath;    // the skip file; empty for none
  Text255 reportPath;  // the report file; QUOR.VEX by default
  bool doNetMail = false;
  bool doEchoMail = true;
  bool doGroupMail = false;
  bool purgeLog = false;
  bool skipMainReport = false;
  bool skipNoInboundReport = false;
  bool skipNoOutboundReport = false;
  bool stripColor = false;
  MailDate fromDate;
  MailDate toDate;
  ExtensionSettings extensions;  // the GNU-style options for the host
};

}  // namespace qv
