// The packages loaded from a real copy of the build's package folder, as a user who copied lib/
// elsewhere has them: a requirement that names a library the process has loaded (the class
// library and the data access, which the host links) is that library, so each is in the process
// once, and the runtime and design packages come from the copy.
#include "PackageFixture.h"

#include <link.h>
#include <sstream>
#include <sys/wait.h>

using namespace QunlyxIde;

namespace {

namespace fs = std::filesystem;

class CopiedPackages : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        Copy = Folder / "lib";
        fs::create_directories(Copy);
        for (const auto& entry : fs::directory_iterator(DefaultPackageDir()))
            if (entry.path().extension() == ".so") fs::copy_file(entry.path(), Copy / entry.path().filename());
        ASSERT_FALSE(fs::is_symlink(Copy / "libvcl40.so"));
        ASSERT_NE(fs::canonical(Copy / "libvcl40.so"), fs::canonical(fs::path(DefaultPackageDir()) / "libvcl40.so"));
    }

    struct TRun {
        int Code;
        String Out, Err;
    };
    // The host as a program of its own, which finds the class library through its own run path.
    TRun Program(const String& environment, const String& args) {
        const fs::path out = Folder / "out.txt", err = Folder / "err.txt";
        const String command = environment + " '" QUNLYX_IDE "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        const auto read = [](const fs::path& file) {
            std::ifstream in(file);
            return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read(out), read(err)};
    }

    fs::path Copy;
};

// How many loaded objects have a file of that name: a second copy of a library has its own.
int Loaded(const char* fileName) {
    struct TCount {
        const char* Name;
        int Count = 0;
    } count{fileName};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& c = *static_cast<TCount*>(data);
            if (fs::path(info->dlpi_name).filename() == c.Name) ++c.Count;
            return 0;
        },
        &count);
    return count.Count;
}

TEST_F(CopiedPackages, EachLibraryIsLoadedOnceAndThePackagesComeFromTheCopy) {
    Host = std::make_unique<THost>(Copy.string());
    Host->Packages().Load("qunlyxdsgn");
    Host->Packages().Load("qunlyxdbdsgn");
    for (const char* file : {"libvcl40.so", "libvcldb40.so", "libqunlyxrt.so", "libqunlyxdbrt.so", "libqunlyxdsgn.so", "libqunlyxdbdsgn.so"})
        EXPECT_EQ(Loaded(file), 1) << file;
    const fs::path linked = DefaultPackageDir();
    for (const TLoadedPackage& p : Host->Packages().Packages()) {
        SCOPED_TRACE(p.Name);
        const bool hostLinksIt = p.Name == "vcl40" || p.Name == "vcldb40";
        EXPECT_EQ(fs::canonical(p.FileName), fs::canonical((hostLinksIt ? linked : Copy) / ("lib" + p.Name + ".so")));
    }
    TComponent* edit = Host->AddComponent(Host->FindPaletteClass("TQUNCurrEdit"));
    EXPECT_EQ(edit->ClassName(), "TQUNCurrEdit");
}

TEST_F(CopiedPackages, TheHostRunsOnTheCopyNamedEitherWay) {
    const String copy = "'" + Copy.string() + "'";
    const struct {
        const char* how;
        String environment, options;
    } ways[] = {
        {"--package-dir", "", "--package-dir " + copy},
        {"QUNLYX_PACKAGE_DIR", "QUNLYX_PACKAGE_DIR=" + copy, ""},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const TRun inspect = Program(way.environment, way.options + " inspect TQUNCurrEdit");
        EXPECT_EQ(inspect.Code, 0) << inspect.Err;
        EXPECT_NE(inspect.Out.find("\nValue                    TQUNCurrency   TQUNCurrProperty "), String::npos) << inspect.Out;
        const TRun form = Program(way.environment, way.options + " show-form TDesAboutForm");
        EXPECT_EQ(form.Code, 0) << form.Err;
        EXPECT_EQ(form.Out.rfind("object DesAboutForm: TDesAboutForm\n", 0), 0u) << form.Out;
        EXPECT_EQ(form.Err, "");
        const TRun packages = Program(way.environment, way.options + " packages --json");
        EXPECT_EQ(packages.Code, 0) << packages.Err;
        EXPECT_NE(packages.Out.find("\"file\": \"" + (Copy / "libqunlyxdsgn.so").string() + "\""), String::npos) << packages.Out;
    }
    // The same in this process, which links the class library from the build's folder.
    for (const char* command : {"inspect TQUNCurrEdit", "show-form TDesAboutForm"}) {
        SCOPED_TRACE(command);
        std::vector<String> args = {"--package-dir", Copy.string()};
        std::istringstream words(command);
        for (String w; words >> w;) args.push_back(w);
        std::ostringstream out, err;
        EXPECT_EQ(QunlyxIde::Run(args, out, err), 0) << err.str();
    }
}

} // namespace
