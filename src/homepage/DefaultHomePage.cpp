/*
 * Builds the start page model in code: title, three colours, four headings and four sites under
 * each, returned by value so that a caller can change its copy freely.
 */
#include "homepage/DefaultHomePage.h"

#include <initializer_list>

#include "homepage/HomeColour.h"

namespace quorvel {

HomePageModel DefaultHomePageModel() {
    HomePageModel m;
    m.PageTitle = "My Quorvel Home Page";
    m.BackgroundColor = kDefaultBackgroundColor;
    m.LinkColor = kDefaultLinkColor;
    m.VisitedLinkColor = kDefaultVisitedLinkColor;
    m.Headings = {"Search", "News", "Reference", "Shopping"};
    // Rows follow the order of Headings, so row 0 lands under "Search" and row 3 under "Shopping".
    const std::initializer_list<HomeSite> columns[kHomeCategories] = {
        {{"https://www.google.com/", "Google"},
         {"https://www.bing.com/", "Bing"},
         {"https://duckduckgo.com/", "DuckDuckGo"},
         {"https://www.yahoo.com/", "Yahoo!"}},
        {{"https://www.bbc.com/news", "BBC News"},
         {"https://www.reuters.com/", "Reuters"},
         {"https://apnews.com/", "AP News"},
         {"https://www.npr.org/", "NPR"}},
        {{"https://www.wikipedia.org/", "Wikipedia"},
         {"https://www.merriam-webster.com/", "Merriam-Webster"},
         {"https://archive.org/", "Internet Archive"},
         {"https://www.gutenberg.org/", "Project Gutenberg"}},
        {{"https://www.amazon.com/", "Amazon"},
         {"https://www.ebay.com/", "eBay"},
         {"https://www.etsy.com/", "Etsy"},
         {"https://www.craigslist.org/", "craigslist"}},
    };
    for (int c = 0; c < kHomeCategories; ++c) {
        // The old count is the slot and the new one the total: counts start at 0, so four sites
        // fill slots 0 to 3 and leave 4.
        for (const HomeSite& site : columns[c]) m.Sites[c][m.SiteCounts[c]++] = site;
    }
    return m;
}

}  // namespace quorvel
