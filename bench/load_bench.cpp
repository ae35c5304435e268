// How long a user waits for the directory at start-up. Measures, in one run and on the same
// synthetic directory: the floor (reading both files and unscrambling every line) and the full
// load into the tree as the main window shows it (its model and view included).
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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

// Keeps the fastest run, because other work on the machine can only add time. With runs below 1
// the starting value would come back.
double BestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

std::size_t Floor(const std::string& folder) {
    auto one = ReadRegularFile(folder + "Links1.dat");
    auto two = ReadRegularFile(folder + "Links2.dat");
    LineReader r1(one.value()), r2(two.value());
    std::string plain;
    std::size_t bytes = 0;
    // Only the first reader is tested for its end; the second keeps up because WriteSynthetic
    // gives both files one line per entry.
    while (!r1.AtEnd()) {
        (void)DecryptInto(r1.Next(), plain);
        bytes += plain.size();
        (void)DecryptInto(r2.Next(), plain);
        bytes += plain.size();
    }
    return bytes;
}

std::size_t FullLoad(const std::string& folder, GtkWidget* view) {
    auto tree = LoadDirectory(folder);
    if (!tree) {
        std::fprintf(stderr, "load failed: %s\n", tree.error().text().c_str());
        std::exit(1);
    }
    // The model holds the address of the local tree, so the tree must outlive it. Being declared
    // later, model is released first on return, and both clean-ups fall within the timed run.
    g_autoptr(GtkTreeModel) model = NewDirectoryTreeModel(&tree.value());
    if (view) {
        gtk_tree_view_set_model(GTK_TREE_VIEW(view), model);
        // Let the view lay out and paint what it shows.
        while (gtk_events_pending()) gtk_main_iteration();
        // The view lives on through later runs, so it must let go of the model before the tree
        // behind it is destroyed.
        gtk_tree_view_set_model(GTK_TREE_VIEW(view), nullptr);
    }
    return tree.value().Count();
}

}  // namespace

int main(int argc, char** argv) {
    // Reports a missing display instead of ending the program, so tree and model can still be
    // timed without one.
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
        // Fixed height mode requires columns of fixed sizing, so this comes first. The mode spares
        // the view from measuring every row.
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
        gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view), TRUE);
        gtk_container_add(GTK_CONTAINER(scroll), view);
        gtk_container_add(GTK_CONTAINER(window), scroll);
        gtk_widget_show_all(window);
    } else {
        std::printf("no display: the view is left out of the full load\n");
    }

    const std::string folder = (std::filesystem::temp_directory_path() / "quorvel-load-bench/").string();
    std::filesystem::create_directories(folder);

    WriteSynthetic(folder, 10000, 19);  // 200,000 entries
    const double floorMs = BestMs(7, [&] { (void)Floor(folder); });
    std::size_t entries = 0;
    const double loadMs = BestMs(7, [&] { entries = FullLoad(folder, view); });
    std::printf("entries: %zu (10000 categories)\n", entries);
    std::printf("floor (read + unscramble): %.1f ms\n", floorMs);
    std::printf("full load (tree, model%s): %.1f ms\n", view ? ", view" : "", loadMs);

    WriteSynthetic(folder, 50000, 19);  // 1,000,000 entries
    std::size_t bigEntries = 0;
    const double bigMs = BestMs(2, [&] { bigEntries = FullLoad(folder, view); });
    std::printf("full load of %zu entries: %.1f ms\n", bigEntries, bigMs);

    std::filesystem::remove_all(folder);
    if (window) gtk_widget_destroy(window);
    // Uses the 200,000-entry times, not the larger load: a floor of 20 ms and a load of 60 ms give
    // 3.00.
    std::printf("load/floor ratio: %.2f\n", loadMs / floorMs);
    return 0;
}
