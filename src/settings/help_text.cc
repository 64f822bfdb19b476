#include "settings/help_text.h"

namespace qv {

// Every description starts in column 13, under the one above it.
const std::array<std::string_view, 20> kHelpLines = {
    "QUORVEX [/S:path] [/L:filespec] [/X:filespec] [/N] [/G] [/E-] [/F:mm/dd/yy]",
    "        [/T:mm/dd/yy] [/P] [/M-] [/I-] [/O-] [/S] [/R:filespec] [@cfgfile]",
    "",
    "/S:path     This is the path to your STATUS.DAT if it's not in the PATH.",
    "/L:filespec This is the path to your TELEMAIL.LOG if it's not in the PATH.",
    "/X:filespec This is the path to the skip listing.",
    "/N          Enable processing of NetMail bases.",
    "/G          Enable processing of GroupMail bases.",
    "/E-         Disable processing of EchoMail bases.",
    "/F:mm/dd/yy Mail traffic will be processed starting with this date.",
    "/T:mm/dd/yy Mail traffic will be processed up to and INCLUDING this date.",
    "/P          Tells Quorvex to delete the TELEMAIL.LOG when it is done.",
    "/M-         Disable generation of main report.",
    "/I-         Disable generation of \"no inbound mail\" report.",
    "/O-         Disable generation of \"no outbound mail\" report.",
    "/S          Strip Telegard color codes from message base names.",
    "/R:filespec This is the optional name and path of the report file.",
    "@cfgfile    Full name and path to a Quorvex configuration file.",
    "",
    "Case is ignored.  Parameters *MUST* be separated by a SPACE.",
};

void printHelp(Console& console) {
  for (std::string_view line : kHelpLines) console.line(line);
}

}  // namespace qv
