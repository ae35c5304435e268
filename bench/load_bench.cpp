// How long a user waits for the directory at start-up. Measures, in one run and on the same
// synthetic directory: reading both files and finding their line ends; the floor (that, and
// unscrambling every line); and the full load into the tree as the main window shows it (its
// model and view included, the tree's destruction not: nobody waits for that).
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <cstring>

#include "common/ByteBuffer.h"
#include "common/RegularFile.h"
#include "directory/DirectoryLoader.h"
#include "directory/Scramble.h"
#include "mainwindow/DirectoryTreeModel.h"

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

// categories x sitesPerCategory sites, with realistic lengths.
void WriteSynthetic(const std::string& folder, int categories, int sitesPerCategory) {
    // Both files grow in step, one line per entry: a category puts its name in the first and an
    // empty text in the second, a site its address in the first and its title in the second. Floor
    // relies on the equal line counts.
    std::string one, two;
    for (int c = 0; c < categories; ++c) {
        const std::string name = "Category " + std::to_string(c) + " - Arts, Science and Society";
        one += Encrypt(name).value() + "\r\n";
        two += Encrypt("").value() + "\r\n";
        for (int s = 0; s < sitesPerCategory; ++s) {
            const std::string id = std::to_string(c) + "-" + std::to_string(s);
            std::string title = (s % 10 == 0   ? "*P:"
                                 : s % 10 == 1 ? "*S:"
                                               : "") +
                                std::string("Example site ") + id + " about long-lived public things";
            one += Encrypt("https://www.site" + id + ".example.org/index.html").value() + "\r\n";
            two += Encrypt(title).value() + "\r\n";
        }
    }
    // The file name is simply appended, so folder must end in a separator. The unnamed stream
    // closes at the end of its statement, which leaves the file complete before a timed run reads
    // it.
    std::ofstream(folder + "Links1.dat", std::ios::binary) << one;
    std::ofstream(folder + "Links2.dat", std::ios::binary) << two;
}

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The best of runs of work, which returns how long the part of it that counts took.
double BestMs(int runs, const std::function<double()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, work());
    return best;
}

// Both files into memory, as the loader reads them, and the line ends found.
double Read(const std::string& folder, std::size_t& lines) {
    const auto start = Clock::now();
    ByteBuffer data;
    if (!AppendRegularFile(folder + "Links1.dat", data) || !AppendRegularFile(folder + "Links2.dat", data))
        std::exit(1);
    lines = 0;
    for (const char* p = data.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', data.size() - (p - data.data())))); ++p)
        ++lines;
    return Ms(start);
}

// Reading, and every line unscrambled where it lies.
double Floor(const std::string& folder) {
    const auto start = Clock::now();
    ByteBuffer data;
    if (!AppendRegularFile(folder + "Links1.dat", data) || !AppendRegularFile(folder + "Links2.dat", data))
        std::exit(1);
    char* const end = data.data() + data.size();
    bool ascii = true;
    for (char* line = data.data(); line < end;) {
        char* newline = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        char* lineEnd = newline ? newline : end;
        const char* text = lineEnd > line && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (!DecryptInPlace(line, line, static_cast<std::size_t>(text - line), ascii)) std::exit(1);
        line = lineEnd + 1;
    }
    return Ms(start);
}

// The load into the tree alone.
double TreeLoad(const std::string& folder) {
    const auto start = Clock::now();
    auto tree = LoadDirectory(folder);
    if (!tree) std::exit(1);
    return Ms(start);
}

// The times of the view's part of the last full load: attaching the model, and laying out and
// painting what it shows.
struct ViewTimes {
    double attach = 0;
    double paint = 0;
};

double FullLoad(const std::string& folder, GtkWidget* view, std::size_t& entries, ViewTimes* times = nullptr) {
    const auto start = Clock::now();
    auto tree = LoadDirectory(folder);
    if (!tree) {
        std::fprintf(stderr, "load failed: %s\n", tree.error().text().c_str());
        std::exit(1);
    }
    g_autoptr(GtkTreeModel) model = NewDirectoryTreeModel(&tree.value());
    if (view) {
        const auto attach = Clock::now();
        gtk_tree_view_set_model(GTK_TREE_VIEW(view), model);
        const auto paint = Clock::now();
        // Let the view lay out and paint what it shows.
        while (gtk_events_pending()) gtk_main_iteration();
        const auto painted = Clock::now();
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        if (times) *times = ViewTimes{ms(paint - attach), ms(painted - paint)};
    }
    const double ms = Ms(start);
    entries = tree.value().Count();
    if (view) gtk_tree_view_set_model(GTK_TREE_VIEW(view), nullptr);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const bool display = gtk_init_check(&argc, &argv);
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
    if (display) {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 400, 600);
        GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
        view = gtk_tree_view_new();
        GtkTreeViewColumn* column =
            gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr);
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
        gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view), TRUE);
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);  // as the main window's tree
        gtk_container_add(GTK_CONTAINER(scroll), view);
        gtk_container_add(GTK_CONTAINER(window), scroll);
        gtk_widget_show_all(window);
    } else {
        std::printf("no display: the view is left out of the full load\n");
    }

    const std::string folder = (std::filesystem::temp_directory_path() / "quorvel-load-bench/").string();
    std::filesystem::create_directories(folder);

    WriteSynthetic(folder, 10000, 19);  // 200,000 entries
    std::size_t lines = 0;
    const double readMs = BestMs(7, [&] { return Read(folder, lines); });
    const double floorMs = BestMs(7, [&] { return Floor(folder); });
    const double treeMs = BestMs(7, [&] { return TreeLoad(folder); });
    std::size_t entries = 0;
    ViewTimes viewTimes, bestView{1e300, 1e300};
    const double loadMs = BestMs(7, [&] {
        const double ms = FullLoad(folder, view, entries, &viewTimes);
        bestView = {std::min(bestView.attach, viewTimes.attach), std::min(bestView.paint, viewTimes.paint)};
        return ms;
    });
    std::printf("entries: %zu (10000 categories)\n", entries);
    std::printf("read (both files, %zu line ends): %.1f ms\n", lines, readMs);
    std::printf("floor (read + unscramble): %.1f ms\n", floorMs);
    std::printf("load into the tree: %.1f ms\n", treeMs);
    std::printf("full load (tree, model%s): %.1f ms\n", view ? ", view" : "", loadMs);
    if (view) {
        std::printf("the view's part: attaching the model %.1f ms, the first paint %.1f ms (best of each)\n",
                    bestView.attach, bestView.paint);
    }

    WriteSynthetic(folder, 50000, 19);  // 1,000,000 entries
    std::size_t bigEntries = 0;
    const double bigMs = BestMs(3, [&] { return FullLoad(folder, view, bigEntries); });
    std::printf("full load of %zu entries: %.1f ms\n", bigEntries, bigMs);

    std::filesystem::remove_all(folder);
    if (window) gtk_widget_destroy(window);
    std::printf("load/floor ratio: %.2f\n", loadMs / floorMs);
    std::printf("load/read ratio: %.2f\n", loadMs / readMs);
    return 0;
}
