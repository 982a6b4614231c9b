#include "livesession.h"
#include "closewindow.h"
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program with its standard input from in (-1: /dev/null) and output to outPath.
pid_t spawn(const std::vector<std::string>& argv, int in, const std::string& outPath,
            const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDONLY);
    dup2(in >= 0 ? in : null, 0);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

bool ended(pid_t pid, int* status) {
    int s = 0;
    if (waitpid(pid, &s, WNOHANG) != pid) return false;
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + (WIFSIGNALED(s) ? WTERMSIG(s) : 0);
    return true;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && !ended(pid, nullptr); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended(pid, nullptr)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int shiftOf(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}
}  // namespace

std::string LiveSession::missingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
        if (!onPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

std::string LiveSession::picturesFolder() { return std::string(CADHOST_BINARY_DIR) + "/livewindow"; }

LiveSession::LiveSession(const std::string& name) : m_name(name) {
    m_folder = (fs::temp_directory_path() / ("livewindow_" + name + "_" + std::to_string(getpid()))).string();
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    fs::create_directories(picturesFolder());
}

LiveSession::~LiveSession() {
    if (m_stdin >= 0) close(m_stdin);
    stop(m_program);
    stop(m_server);
    if (!std::getenv("CADHOST_KEEP_PICTURES")) fs::remove_all(m_folder);
}

std::string LiveSession::file(const std::string& name) const { return m_folder + "/" + name; }

bool LiveSession::start(const std::string& arguments, std::string& error, bool managed) {
    // A display number no other server holds.
    for (int n = 40 + getpid() % 200; n < 400 && m_display < 0; ++n) {
        if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        m_server = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, -1,
                         file("xvfb.log"), {});
        for (int i = 0; i < 100; ++i) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                m_display = n;
                break;
            }
            if (ended(m_server, nullptr)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (m_display < 0) stop(m_server);
    }
    if (m_display < 0) {
        error = "no virtual X server came up";
        return false;
    }
    if (managed && !markWindowManager(m_display)) {
        error = "cannot mark the screen as managed";
        return false;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = "no pipe";
        return false;
    }
    std::vector<std::string> argv{std::string(CADHOST_BINARY_DIR) + "/bin/cadhost", "--window"};
    std::istringstream words(arguments);
    for (std::string w; words >> w;) argv.push_back(w);
    m_program = spawn(argv, pipeFds[0], file("out.txt"),
                      {"DISPLAY=:" + std::to_string(m_display), "CADHOST_PROFILE=" + file("profile.ini"),
                       "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"});
    close(pipeFds[0]);
    m_stdin = pipeFds[1];
    WindowGeometry g;
    if (!window("^cadhost$", g)) {
        error = "the main window did not show: " + output();
        return false;
    }
    return true;
}

void LiveSession::send(const std::string& line) {
    const std::string text = line + "\n";
    if (m_stdin >= 0 && write(m_stdin, text.data(), text.size()) < 0) ADD_FAILURE() << "cannot write to the program";
}

std::string LiveSession::xdotool(const std::string& arguments) {
    const std::string out = file("xdotool.txt");
    const int rc = std::system(("DISPLAY=:" + std::to_string(m_display) + " xdotool " + arguments + " > '" + out + "' 2>&1").c_str());
    // A search that finds nothing fails; what it printed tells.
    return rc == 0 ? readAll(out) : "xdotool failed: " + readAll(out);
}

bool LiveSession::showing(const std::string& title) {
    std::istringstream ids(xdotool("search --onlyvisible --name '" + title + "'"));
    std::string id;
    return ids >> id && id.find_first_not_of("0123456789") == std::string::npos;
}

int LiveSession::shownWindows() {
    std::istringstream ids(xdotool("search --onlyvisible --class cadhost"));
    int count = 0;
    for (std::string id; ids >> id;)
        if (id.find_first_not_of("0123456789") == std::string::npos) ++count;
    return count;
}

bool LiveSession::waitGone(const std::string& title, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (showing(title)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

unsigned long LiveSession::windowId(const std::string& title, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        std::istringstream ids(xdotool("search --onlyvisible --name '" + title + "'"));
        std::string id;
        if (ids >> id && id.find_first_not_of("0123456789") == std::string::npos) return std::stoul(id);
        if (m_program > 0 && ended(m_program, &m_exit)) {
            m_program = -1;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

bool LiveSession::closeWindow(const std::string& title) {
    const unsigned long id = windowId(title);
    return id && closeWindowAsManager(m_display, id);
}

void LiveSession::click(int x, int y, int button) {
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

void LiveSession::drag(int x0, int y0, int x1, int y1, int steps) {
    std::string moves;
    for (int i = 1; i <= steps; ++i)
        moves += " mousemove " + std::to_string(x0 + (x1 - x0) * i / steps) + " " + std::to_string(y0 + (y1 - y0) * i / steps) +
                 " sleep 0.05";
    xdotool("mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1 sleep 0.1" + moves +
            " sleep 0.1 mouseup 1");
}

bool LiveSession::window(const std::string& title, WindowGeometry& geometry, int timeoutMs) {
    {
        const unsigned long found = windowId(title, timeoutMs);
        if (found) {
            const std::string id = std::to_string(found);
            std::istringstream shell(xdotool("getwindowgeometry --shell " + id));
            for (std::string line; std::getline(shell, line);) {
                const size_t eq = line.find('=');
                if (eq == std::string::npos) continue;
                const std::string key = line.substr(0, eq);
                const int value = std::atoi(line.c_str() + eq + 1);
                if (key == "X") geometry.x = value;
                if (key == "Y") geometry.y = value;
                if (key == "WIDTH") geometry.width = value;
                if (key == "HEIGHT") geometry.height = value;
            }
            return true;
        }
    }
    return false;
}

std::string LiveSession::output() const { return readAll(file("out.txt")); }

size_t LiveSession::waitForOutput(const std::string& text, size_t from, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string out = output();
        const size_t at = from <= out.size() ? out.find(text, from) : std::string::npos;
        if (at != std::string::npos) return at + text.size();
        if (std::chrono::steady_clock::now() >= end) return std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void LiveSession::settle(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::string LiveSession::screenshot(const std::string& name) {
    const std::string xwd = file(name + ".xwd");
    const std::string png = picturesFolder() + "/" + m_name + "-" + name + ".png";
    std::string error;
    if (std::system(("xwd -root -silent -display :" + std::to_string(m_display) + " > '" + xwd + "'").c_str()) != 0)
        ADD_FAILURE() << "xwd failed for " << name;
    else if (!xwdToPng(xwd, png, error))
        ADD_FAILURE() << "screenshot " << name << ": " << error;
    return png;
}

int LiveSession::waitExit(int timeoutMs) {
    if (m_stdin >= 0) {
        close(m_stdin);
        m_stdin = -1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_program > 0 && std::chrono::steady_clock::now() < end) {
        if (ended(m_program, &m_exit)) {
            m_program = -1;
            return m_exit;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return m_program > 0 ? -1 : m_exit;
}

bool xwdToPng(const std::string& xwdPath, const std::string& pngPath, std::string& error) {
    const std::string data = readAll(xwdPath);
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 100) {
        error = "too short for an XWD header";
        return false;
    }
    uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = be32(d + 4 * i);
    const uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5], byteOrder = h[7];
    const uint32_t bitsPerPixel = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15], blueMask = h[16];
    const uint32_t colors = h[19];
    constexpr uint32_t kZPixmap = 2;
    if (format != kZPixmap || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        width > 16384 || height > 16384) {
        error = "not a 24 or 32 bit ZPixmap";
        return false;
    }
    const uint64_t start = uint64_t(headerSize) + uint64_t(colors) * 12;
    if (start + uint64_t(bytesPerLine) * height > data.size() || bytesPerLine < width * (bitsPerPixel / 8)) {
        error = "the pixels run past the file";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height));
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int bytes = int(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = d + start + uint64_t(y) * bytesPerLine;
        auto* target = reinterpret_cast<uint32_t*>(out + y * stride);
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * bytes;
            uint32_t v = 0;
            for (int b = 0; b < bytes; ++b)
                v |= uint32_t(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytes - 1 - b));  // 0: least significant first
            auto channel = [&](uint32_t mask) { return mask ? ((v & mask) >> shiftOf(mask)) & 0xff : 0u; };
            target[x] = (channel(redMask) << 16) | (channel(greenMask) << 8) | channel(blueMask);
        }
    }
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) error = "cannot write " + pngPath;
    return ok;
}
