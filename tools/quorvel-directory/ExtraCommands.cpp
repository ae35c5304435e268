#include <clocale>
#include <iostream>
#include <string>

#include "ToolCommands.h"
#include "search/SearchEngine.h"

namespace quorvel {
namespace {

// The search as the window runs it, with the answers a curator's script wants: every result,
// no question, messages on standard error.
class ToolSearchProgress : public UnattendedSearchProgress {
public:
    void ShowMessage(SearchMessage message) override {
        const MessageText m = TextOf(message);
        std::cerr << m.title << ": " << m.text << "\n";
    }
};

int Search(const std::vector<std::string>& args) {
    SearchCriteria criteria;
    criteria.text = args[2];
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--preferred") {
            criteria.preferred = true;
        } else if (args[i] == "--sponsored") {
            criteria.sponsored = true;
        } else {
            std::cerr << "quorvel-directory: unknown option " << args[i] << "\n";
            return 2;
        }
    }
    auto tree = LoadForTool(args[1]);
    if (!tree) return 1;
    // The results in the order the search window lists them: the user's locale's collation.
    std::setlocale(LC_COLLATE, "");
    ResultList results;
    ToolSearchProgress progress;
    RunSearch(criteria, *tree, results, progress);
    if (!criteria.preferred && !criteria.sponsored && criteria.text.empty()) return 1;
    std::string out;
    for (std::size_t i = 0; i < results.Count(); ++i) {
        out += results[i].title;
        out += '\t';
        out += results[i].address;
        out += '\n';
    }
    out += FoundLabel{FoundLabel::Kind::SitesFound, results.Count()}.Text();
    out += '\n';
    std::cout << out;
    return 0;
}

}  // namespace

// A search with fewer than two arguments also gives -1, like an unknown command.
int RunExtraToolCommand(const std::vector<std::string>& args) {
    if (args.size() >= 3 && args[0] == "search") return Search(args);
    return -1;
}

}  // namespace quorvel
