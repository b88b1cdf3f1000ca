// The automation channel, as its users meet it: a PM program of its own (the
// probe) started as a separate process with OS2_AUTOMATION set, driven only
// through pmctl and the raw socket.
#include <testing/process.h>
#include <testing/tempdir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::RunProgram;

// The numbers must match the ids the probe gives its controls, since the tests find windows by
// them. 20 is also the id of the menu item Edit/Count, and the tests expect button and item to
// raise the same count.
constexpr unsigned long kEntryId = 10, kCountButtonId = 20, kCountTextId = 30, kListId = 40, kContainerId = 50,
                kAnswerTextId = 60, kMinMaxId = 0x8004, kMenuBarId = 0x8005;

// A connection to the socket; -1 when there is none.
int Connect(const std::string& path) {
  // Zeroed, so the copy below, which stops one byte short of the field, always ends in a NUL.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // Close-on-exec keeps the connection out of the programs the tests start; an inherited copy
  // would hold it open after close.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Sends what it can of bytes; a server that closes early stops it.
void SendBytes(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    // send may take just part of the bytes, so the loop goes on from what was taken. MSG_NOSIGNAL
    // turns a closed connection into an error return, where SIGPIPE would end the test program.
    ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    // Nothing is reported here; the caller judges by the reply it reads afterwards.
    if (sent <= 0) return;
    at += size_t(sent);
  }
}

// The next reply line, or nothing when the connection ends (or 10 s pass).
std::optional<std::string> ReadReply(int fd) {
  std::string line;
  char c;
  for (;;) {
    // The wait starts anew for each byte, so 10 s is the longest silence allowed and not a limit
    // on the whole line.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return std::nullopt;
    // Reading byte by byte leaves what follows the newline in the socket, so several replies on
    // one connection can be read by calls in turn. A line cut off by the end of the connection
    // counts as no reply.
    if (recv(fd, &c, 1, 0) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
}

// Searches depth first: a window, then its children, then its next sibling, giving the first match
// or null. The result points into the tree passed in, so callers keep that tree in a variable for
// as long as they use it. Every window looked at must have the key and "children", as reading a
// missing key of a const object is undefined.
const Json* FindIn(const Json& windows, const std::string& key, const Json& value) {
  for (const Json& w : windows) {
    if (w[key] == value) return &w;
    if (const Json* found = FindIn(w["children"], key, value)) return found;
  }
  return nullptr;
}

// Each test gets a fresh directory, socket and probe process. Requests go through Call and Pmctl,
// which run pmctl as a process, or through Raw, which writes to the socket itself. probe is a
// process still to be waited for, or -1; a test that waits for it must set -1 again.
class Automation : public ::testing::Test {
 protected:
  // The probe saves its own picture of the screen here, against which the screenshot test compares
  // the channel's.
  void SetUp() override { Start({"--screenshot", (dir.path() / "own.png").string()}); }

  void Start(const std::vector<std::string>& args) {
    probe = testing_support::StartProgram(PM_AUTOMATION_PROBE, args, {"OS2_AUTOMATION=" + socketPath});
    ASSERT_GT(probe, 0);
    // The process has only just been started, so pmctl is given up to 10 s. An idle reply also
    // means that the program's queues have come to rest, so tests find its windows made.
    ASSERT_TRUE(Call("idle", {}, "10")["idle"]);
  }

  void TearDown() override {
    // The check matters beyond tidiness: kill with -1 would signal every process the user may
    // signal.
    if (probe > 0) {
      kill(probe, SIGKILL);
      testing_support::WaitProgram(probe);
    }
  }

  // pmctl OP FIELDS...: its exit code and what it printed.
  testing_support::ProgramResult Pmctl(const std::string& op, const std::vector<std::string>& fields,
                                       const std::string& wait = "0") {
    std::vector<std::string> args{"--socket", socketPath, "--wait", wait, op};
    args.insert(args.end(), fields.begin(), fields.end());
    return RunProgram(PMCTL, args);
  }

  // The reply of a request that must succeed.
  Json Call(const std::string& op, const std::vector<std::string>& fields = {}, const std::string& wait = "0") {
    testing_support::ProgramResult r = Pmctl(op, fields, wait);
    EXPECT_EQ(r.exitCode, 0) << op << ": " << r.output;
    // Parsed without exceptions: output that is not JSON gives a discarded value, which is_object
    // turns down before "ok" is read.
    Json reply = Json::parse(r.output, nullptr, false);
    EXPECT_TRUE(reply.is_object() && reply["ok"] == true) << r.output;
    return reply;
  }

  // Takes one name=value field and gives the handle as decimal text, ready to be put into the
  // fields of another request.
  std::string Find(const std::string& field) { return std::to_string(Call("find", {field})["hwnd"].get<unsigned long>()); }
  void Idle() { ASSERT_TRUE(Call("idle")["idle"]); }

  // One request on a connection of its own, over the raw socket.
  std::optional<std::string> Raw(const std::string& bytes) {
    // The bytes must bring their own newline, which ends a request. No connection and no reply
    // both come back as nothing.
    int fd = Connect(socketPath);
    if (fd < 0) return std::nullopt;
    SendBytes(fd, bytes);
    std::optional<std::string> reply = ReadReply(fd);
    close(fd);
    return reply;
  }

  // With WNOHANG, waitpid gives 0 while the child runs. If it has ended, this call collects it,
  // and the process id is then no longer the probe's.
  bool ProbeRuns() { return waitpid(probe, nullptr, WNOHANG) == 0; }

  // Declared before socketPath, whose initialiser uses it: members are initialised in the order of
  // declaration.
  testing_support::TemporaryDirectory dir;
  std::string socketPath = (dir.path() / "probe.socket").string();
  pid_t probe = -1;
};

TEST_F(Automation, TheTreeShowsTheControlsWithTheirIdsTextsAndPlaces) {
  Json windows = Call("windows")["windows"];
  const Json* frame = FindIn(windows, "text", "Automation probe");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ((*frame)["class"], "WC_FRAME");
  EXPECT_EQ((*frame)["x"], 40);
  EXPECT_EQ((*frame)["cx"], 640);
  EXPECT_TRUE((*frame)["visible"]);
  const Json* client = FindIn((*frame)["children"], "class", "ProbeClient");
  ASSERT_NE(client, nullptr);
  // x and y are places within the client. The channel reports screen places, so with a client at x
  // 44 the button made at 280 is expected at 324.
  struct Expected {
    unsigned long id;
    const char* cls;
    const char* text;
    long x, y;
  };
  // The entry field's border lies round the rectangle it was made with.
  for (const Expected& e : {Expected{kEntryId, "WC_ENTRYFIELD", "", 16, 397}, Expected{kCountButtonId, "WC_BUTTON", "~Count", 280, 398},
                            Expected{kCountTextId, "WC_STATIC", "Clicks: 0", 400, 398},
                            Expected{kListId, "WC_LISTBOX", "", 20, 250}, Expected{kContainerId, "WC_CONTAINER", "", 280, 60},
                            Expected{kAnswerTextId, "WC_STATIC", "Answer: none", 20, 200}}) {
    const Json* control = FindIn((*client)["children"], "id", e.id);
    ASSERT_NE(control, nullptr) << e.id;
    EXPECT_EQ((*control)["class"], e.cls) << e.id;
    EXPECT_EQ((*control)["text"], e.text) << e.id;
    // Screen coordinates: the client's origin plus the place in it.
    EXPECT_EQ((*control)["x"], (*client)["x"].get<long>() + e.x) << e.id;
    EXPECT_EQ((*control)["y"], (*client)["y"].get<long>() + e.y) << e.id;
    // One control has the focus, the entry field; the others must say false.
    EXPECT_EQ((*control)["focus"], e.id == kEntryId) << e.id;
  }
  // The whole array is compared, so a second task or an extra field would fail too. The order of
  // an object's fields does not matter.
  EXPECT_EQ(Call("tasks")["tasks"], Json::parse(R"([{"frame":)" + std::to_string((*frame)["hwnd"].get<unsigned long>()) +
                                                R"(,"title":"Automation probe","minimized":false}])"));
}

TEST_F(Automation, AMinimisedFrameStaysInTheTaskListAndSwitchingToItRestoresIt) {
  // Named and kept, because frame and minmax point into it.
  const Json before = Call("windows")["windows"];
  const Json* frame = FindIn(before, "text", "Automation probe");
  ASSERT_NE(frame, nullptr);
  const Json hwnd = (*frame)["hwnd"];
  const Json* minmax = FindIn((*frame)["children"], "id", kMinMaxId);
  ASSERT_NE(minmax, nullptr);
  // The place is counted from the lower left corner of the control, where this click meets the
  // part that minimises.
  Call("click", {"hwnd=" + minmax->at("hwnd").dump(), "x=5", "y=5"});
  Idle();
  Json tasks = Call("tasks")["tasks"];
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0]["frame"], hwnd);
  EXPECT_EQ(tasks[0]["minimized"], true);
  const Json minimized = Call("windows")["windows"];
  const Json* icon = FindIn(minimized, "hwnd", hwnd);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE((*icon)["visible"]);
  // The frame is 640 wide when restored; minimised it keeps its handle and stays visible, but
  // shrinks to an icon and hides its client.
  EXPECT_LT((*icon)["cx"].get<long>(), 200);
  const Json* client = FindIn((*icon)["children"], "class", "ProbeClient");
  ASSERT_NE(client, nullptr);
  EXPECT_FALSE((*client)["visible"]);

  // The client is a real window but not one that the task list holds, so the request reaches the
  // program and is refused there: exit code 1.
  testing_support::ProgramResult refused = Pmctl("switch", {"frame=" + (*client)["hwnd"].dump()});
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_NE(refused.output.find("is not in the task list"), std::string::npos) << refused.output;

  Call("switch", {"frame=" + hwnd.dump()});
  Idle();
  EXPECT_EQ(Call("tasks")["tasks"][0]["minimized"], false);
  const Json after = Call("windows")["windows"];
  // The same handle is looked up again: restoring must bring back the old window and not make a
  // new one.
  const Json* restored = FindIn(after, "hwnd", hwnd);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ((*restored)["x"], 40);
  EXPECT_EQ((*restored)["cx"], 640);
  const Json* entry = FindIn((*restored)["children"], "id", kEntryId);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE((*entry)["visible"]);
  EXPECT_TRUE((*entry)["focus"]) << "the focus is back where it was";
}

TEST_F(Automation, TypedTextReachesTheEntryFieldThroughTheCodePage) {
  const std::string entry = Find("id=" + std::to_string(kEntryId));
  // The euro sign is not in code page 850: nothing of the text is typed.
  testing_support::ProgramResult refused = Pmctl("type", {"text=Grüße, 1 €?"});
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_NE(refused.output.find("the code page lacks"), std::string::npos) << refused.output;
  Call("type", {"text=Grüße"});
  // The cursor stands behind the typed text; Home takes it to the front, so the ">" lands before
  // the "G".
  Call("key", {"key=home"});
  Call("type", {"text=>"});
  Idle();
  // The exact text also proves that the refused request left none of its characters behind, not
  // even those the code page has.
  EXPECT_EQ(Call("content", {"hwnd=" + entry})["text"], ">Grüße");
}

TEST_F(Automation, AClickOnTheButtonReachesTheProgram) {
  Call("click", {"hwnd=" + Find("text=~Count")});
  Idle();
  // The first click leaves the place to the channel, the second names one near the lower left
  // corner; both have to count.
  Call("click", {"hwnd=" + Find("text=~Count"), "x=3", "y=3"});
  Idle();
  const Json windows = Call("windows")["windows"];
  const Json* text = FindIn(windows, "id", kCountTextId);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ((*text)["text"], "Clicks: 2");
}

TEST_F(Automation, AMenusItemsAreListedAndChosenByIdOrPathAsWithTheMouse) {
  const std::string bar = Find("id=" + std::to_string(kMenuBarId));
  const Json items = Call("content", {"hwnd=" + bar})["items"];
  // The comparison is exact: order counts, and "key", "submenu" and "separator" must be missing
  // where they are not written here.
  EXPECT_EQ(items, Json::parse(R"([
      {"id": 100, "text": "Question", "checked": false, "disabled": false},
      {"id": 101, "text": "Edit", "checked": false, "disabled": false, "submenu": [
          {"id": 20, "text": "Count", "key": "Ctrl+K", "checked": false, "disabled": false},
          {"id": 102, "text": "Locked", "checked": false, "disabled": true},
          {"id": 0, "text": "", "checked": false, "disabled": false, "separator": true},
          {"id": 103, "text": "Wrap", "checked": true, "disabled": false}]}])"));

  const std::string frame = Find("text=Automation probe");
  // The menu is reached once through its frame and a path, once through the bar and an id. Item 20
  // sits in the pull-down, so the id is looked for below the bar's own items as well.
  Call("menu", {"hwnd=" + frame, "item=Edit/Count"});
  Call("menu", {"hwnd=" + bar, "id=20"});
  Idle();
  EXPECT_EQ(Call("content", {"hwnd=" + Find("id=" + std::to_string(kCountTextId))})["text"], "Clicks: 2");

  // error is a part of the expected message, not the whole of it.
  struct Refused {
    std::vector<std::string> fields;
    const char* error;
  };
  const std::string entry = Find("id=" + std::to_string(kEntryId));
  for (const Refused& row : std::vector<Refused>{
           {{"hwnd=" + bar, "item=Edit/Locked"}, "menu item \"Edit/Locked\" is disabled"},
           {{"hwnd=" + bar, "item=Edit"}, "\"Edit\" opens a pull-down"},
           {{"hwnd=" + bar, "item=Edit/Paste"}, "\"Edit\" has no item \"Paste\""},
           {{"hwnd=" + bar, "item=Question/Why"}, "\"Question\" has no pull-down"},
           {{"hwnd=" + bar, "id=999"}, "the menu has no item 999"},
           {{"hwnd=" + bar}, "menu takes one of \"id\" and \"item\""},
           {{"hwnd=" + entry, "id=20"}, "no menu"},
       }) {
    testing_support::ProgramResult r = Pmctl("menu", row.fields);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The reply is parsed first, so the quotes in the message are plain ones; in the raw output
    // they stand escaped.
    EXPECT_NE(Json::parse(r.output)["error"].get<std::string>().find(row.error), std::string::npos) << r.output;
  }
  // A command chosen by mistake would still be under way; waiting lets it change the texts before
  // they are read.
  Idle();
  EXPECT_EQ(Call("content", {"hwnd=" + Find("id=" + std::to_string(kCountTextId))})["text"], "Clicks: 2")
      << "nothing chosen by a refused request";
  EXPECT_EQ(Call("content", {"hwnd=" + Find("id=" + std::to_string(kAnswerTextId))})["text"], "Answer: none");
}

TEST_F(Automation, ATitleBarShowsItsFramesTitle) {
  // The title has to come out the same through both requests, here by "content" and below by the
  // tree of "windows".
  EXPECT_EQ(Call("content", {"hwnd=" + Find("class=WC_TITLEBAR")})["text"], "Automation probe");
  const Json windows = Call("windows")["windows"];
  const Json* title = FindIn(windows, "class", "WC_TITLEBAR");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["text"], "Automation probe");
}

TEST_F(Automation, TheContainersRecordsAndAClickSelectedOne) {
  const std::string cnr = Find("id=" + std::to_string(kContainerId));
  Json content = Call("content", {"hwnd=" + cnr});
  EXPECT_EQ(content["columns"], Json::parse(R"(["Name","Size"])"));
  ASSERT_EQ(content["records"].size(), 3u);
  const char* const names[] = {"Mail", "News", "Gopher"};
  for (int i = 0; i < 3; ++i) {
    const Json& r = content["records"][i];
    // The sizes are made from the index: 100, 200 and 300, in the order of the names.
    EXPECT_EQ(r["texts"], Json::array({names[i], std::to_string(100 * (i + 1))}));
    EXPECT_FALSE(r["selected"]);
    EXPECT_GT(r["cy"], 0);
  }
  // A reference into content, so it must not be used after content is assigned again below.
  const Json& news = content["records"][1];
  Call("click", {"hwnd=" + cnr, "x=" + std::to_string(news["x"].get<long>() + news["cx"].get<long>() / 2),
                 "y=" + std::to_string(news["y"].get<long>() + news["cy"].get<long>() / 2)});
  Idle();
  content = Call("content", {"hwnd=" + cnr});
  // Checking the three records shows that the click selected "News" and no other, and took the
  // cursor there.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(content["records"][i]["selected"], i == 1) << names[i];
    EXPECT_EQ(content["records"][i]["cursored"], i == 1) << names[i];
  }
}

TEST_F(Automation, TheListBoxItemsAndAClickSelectedOne) {
  const std::string list = Find("id=" + std::to_string(kListId));
  Json content = Call("content", {"hwnd=" + list});
  ASSERT_EQ(content["items"].size(), 3u);
  EXPECT_EQ(content["items"][2]["text"], "Gamma");
  EXPECT_EQ(content["selected"], Json::array());
  const Json& gamma = content["items"][2];
  // y is the lower edge of the row, so 2 more is just inside it.
  Call("click", {"hwnd=" + list, "x=10", "y=" + std::to_string(gamma["y"].get<long>() + 2)});
  Idle();
  EXPECT_EQ(Call("content", {"hwnd=" + list})["selected"], Json::array({2}));
}

TEST_F(Automation, TheMessageBoxIsListedAndAnswered) {
  EXPECT_EQ(Call("msgboxes")["msgboxes"], Json::array());
  // The place lies on the first item of the bar. Waiting for idle afterwards returns although the
  // box is open, because the box itself waits for input.
  Call("click", {"hwnd=" + Find("id=" + std::to_string(kMenuBarId)), "x=12", "y=10"});  // Question
  Idle();
  Json boxes = Call("msgboxes")["msgboxes"];
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["title"], "Probe question");
  EXPECT_EQ(boxes[0]["text"], "Save the changes?");
  EXPECT_EQ(boxes[0]["buttons"], Json::parse(R"(["OK","Cancel"])"));
  const std::string box = std::to_string(boxes[0]["hwnd"].get<unsigned long>());
  testing_support::ProgramResult wrong = Pmctl("answer", {"hwnd=" + box, "button=Later"});
  EXPECT_EQ(wrong.exitCode, 1);
  // The raw output is searched here, so the quotes round the name carry the backslashes that JSON
  // puts before them.
  EXPECT_NE(wrong.output.find("no button \\\"Later\\\""), std::string::npos) << wrong.output;
  Call("answer", {"hwnd=" + box, "button=OK"});
  Idle();
  EXPECT_EQ(Call("msgboxes")["msgboxes"], Json::array());
  EXPECT_EQ(Call("content", {"hwnd=" + Find("id=" + std::to_string(kAnswerTextId))})["text"], "Answer: OK");
  // The box is gone: its handle is stale now.
  testing_support::ProgramResult stale = Pmctl("answer", {"hwnd=" + box, "button=OK"});
  EXPECT_EQ(stale.exitCode, 1) << stale.output;
  // The answer names the handle it was given, so the old number is not taken for another window.
  EXPECT_NE(stale.output.find("no window " + box), std::string::npos) << stale.output;
}

TEST_F(Automation, AScreenshotEqualsTheProgramsOwn) {
  // Saved in pmctl's directory, whatever the program's is.
  fs::path shots = dir.path() / "shots";
  fs::create_directory(shots);
  fs::path before = fs::current_path();
  // pmctl inherits this directory, while the probe was started in the one before. A relative path
  // saved under shots therefore shows that pmctl's directory was used.
  fs::current_path(shots);
  Call("screenshot", {"path=screen.png"});
  Call("screenshot", {"path=frame.png", "hwnd=" + Find("text=Automation probe")});
  // Set back before the first assertion, so a failure cannot leave later tests in a directory that
  // is about to be removed.
  fs::current_path(before);
  const std::string own = FileBytes(dir.path() / "own.png");
  // Without this, two files that could not be read might compare as equal.
  ASSERT_FALSE(own.empty());
  // Compared with == inside EXPECT_TRUE, so a failure does not print the bytes of two pictures.
  EXPECT_TRUE(FileBytes(shots / "screen.png") == own) << "the channel's screenshot differs from the program's";
  EXPECT_FALSE(FileBytes(shots / "frame.png").empty());
  EXPECT_NE(FileBytes(shots / "frame.png"), own);
}

// A FIFO would wait for a reader, with the program's screen held meanwhile.
TEST_F(Automation, AScreenshotOntoSomethingElseThanAFileIsRefused) {
  const fs::path fifo = dir.path() / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.png");
  for (const fs::path& path : {fifo, dir.path() / "folder.png"}) {
    SCOPED_TRACE(path.filename().string());
    // The path goes into the JSON text as it is, so it must hold no quote or backslash.
    std::optional<std::string> reply = Raw(R"({"op": "screenshot", "path": ")" + path.string() + "\"}\n");
    if (!reply) {
      // The program waits on the FIFO: a reader lets it go, so that this
      // failure holds up no later request.
      ADD_FAILURE() << "no reply";
      // A nonblocking open for reading succeeds at once and frees a writer stuck in its own open.
      int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      close(reader);
      continue;
    }
    EXPECT_NE(reply->find("cannot save"), std::string::npos) << *reply;
  }
  // The FIFO must still be one: a refusal may not have replaced it by a plain file.
  EXPECT_TRUE(fs::is_fifo(fifo));
  // Shows that the program still answers after both refusals.
  Idle();
}

// Another user's link, or a directory where another user can plant one, is
// never written through.
TEST_F(Automation, AScreenshotGoesOnlyWhereNobodyElseCanPlantALink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make another user's directories";
  // Any id but root's would do; it just has to own the directories.
  const uid_t other = 65534;
  const fs::path victim = dir.path() / "victim";
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the first request.
  std::ofstream(victim) << "secret";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path own = dir.path() / "own", shared = dir.path() / "shared", others = dir.path() / "others";
  for (const fs::path& d : {own, shared, others}) fs::create_directory(d);
  // Open to everybody, with the sticky bit, in the manner of /tmp: anyone may add a file, but not
  // remove someone else's.
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  ASSERT_EQ(chown(shared.c_str(), other, other), 0);
  ASSERT_EQ(chown(others.c_str(), other, other), 0);
  fs::create_symlink(victim, own / "link.png");
  fs::create_symlink(victim, shared / "planted.png");
  std::ofstream(shared / "there.png") << "someone's";
  std::ofstream(own / "old.png") << "old";
  struct Row {
    fs::path path;
    bool saved;
  };
  // A link is refused even in the user's own directory, and in the shared one so is a file already
  // there. A new name in the shared directory and an old file in the user's own are saved, which
  // shows that the refusals are not general.
  for (const Row& row : std::vector<Row>{{own / "link.png", false},
                                         {shared / "planted.png", false},
                                         {shared / "there.png", false},
                                         {others / "shot.png", false},
                                         {shared / "new.png", true},
                                         {own / "old.png", true}}) {
    SCOPED_TRACE(row.path.string());
    std::optional<std::string> reply = Raw(R"({"op": "screenshot", "path": ")" + row.path.string() + "\"}\n");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->find("\"ok\":true") != std::string::npos, row.saved) << *reply;
    if (row.saved) {
      // A PNG file starts with the byte 0x89 and then these three letters.
      EXPECT_EQ(FileBytes(row.path).substr(1, 3), "PNG");
    }
  }
  // The replies alone would not show a write made before the refusal, so the files themselves are
  // read.
  EXPECT_EQ(FileBytes(victim), "secret");
  EXPECT_TRUE(fs::is_symlink(own / "link.png"));
  EXPECT_EQ(FileBytes(shared / "there.png"), "someone's");
  // Names with a leading dot would be files left from saving, after refusals as well as after
  // successes.
  for (const fs::path& d : {own, shared, others})
    for (const fs::directory_entry& e : fs::directory_iterator(d))
      EXPECT_NE(e.path().filename().string().front(), '.') << "a temporary left: " << e.path();
}

TEST_F(Automation, MessagesAreRecordedBetweenStartAndStopWithoutTheChannelsOwnReading) {
  // Numbers here, since the recorded messages are compared with them as numbers.
  const unsigned long entry = std::stoul(Find("id=" + std::to_string(kEntryId)));
  const unsigned long cnr = std::stoul(Find("id=" + std::to_string(kContainerId)));
  Call("messages", {"start=true"});
  // These two requests read the controls in the middle of the recording and must leave no trace in
  // it.
  Call("content", {"hwnd=" + std::to_string(cnr)});
  Call("windows");
  Call("type", {"text=a"});
  // The typed character has to be handled before the stop, or its message could be missing.
  Idle();
  Json messages = Call("messages", {"stop=true"})["messages"];
  constexpr unsigned long WM_CHAR = 0x7A, WM_QUERYWINDOWPARAMS = 0x34;
  ASSERT_FALSE(messages.empty());
  const Json& first = messages[0];
  EXPECT_EQ(first["hwnd"], entry);
  EXPECT_EQ(first["msg"], WM_CHAR);
  // The low half of mp2 is the character: 0x61 for "a".
  EXPECT_EQ(first["mp2"].get<unsigned long>() & 0xFFFF, static_cast<unsigned long>('a'));
  // Posted and at depth 0: it came from the queue and was not sent while another message was
  // handled.
  EXPECT_EQ(first["posted"], true);
  EXPECT_EQ(first["depth"], 0);
  // The typing concerns the entry field alone, so a message to the container, or a query for
  // window parameters, could only come from the channel's reading.
  for (const Json& m : messages) {
    EXPECT_NE(m["hwnd"], cnr) << m.dump();
    EXPECT_NE(m["msg"], WM_QUERYWINDOWPARAMS) << m.dump();
  }
  EXPECT_EQ(Call("messages", {"stop=true"})["messages"], Json::array()) << "nothing since the stop";
}

// Each row: what a client sends on a connection of its own; what comes back
// (an error reply holding the text, or nothing: the connection closed).
struct BadInput {
  const char* what;
  // A string and not a pointer, because one row holds a NUL in its middle.
  std::string bytes;
  const char* error;  // null: the connection is closed without a reply
};

TEST_F(Automation, BadInputGetsAnErrorOrAClosedConnectionAndTheProgramServesOn) {
  const std::string entry = Find("id=" + std::to_string(kEntryId));
  // Bytes are counted from 1: {"op": "windows" has 16, so the brace is missed at byte 17. The row
  // with the NUL gives its length, 19, since a plain literal would end at the NUL. The entry's
  // handle is put into rows where another field is to be the wrong one.
  const std::vector<BadInput> rows = {
      {"malformed JSON", "{\"op\": \"windows\"\n", "malformed JSON at byte 17"},
      {"bytes after the JSON", "{\"op\":\"echo\"} x\n", "malformed JSON at byte 15 ('x')"},
      {"a NUL after the JSON", std::string("{\"op\":\"echo\"}\0junk\n", 19), "byte 14 of the request is a NUL"},
      {"a misspelt field", "{\"op\": \"click\", \"hwnd\": " + entry + ", \"buton\": 3}\n",
       "click takes no field \\\"buton\\\" (it takes hwnd x y button mods)"},
      {"keys held for a text", "{\"op\": \"type\", \"text\": \"f\", \"mods\": [\"ctrl\"]}\n",
       "type takes no field \\\"mods\\\""},
      {"a field for an operation without any", "{\"op\": \"echo\", \"x\": 1}\n", "echo takes no field \\\"x\\\"\""},
      {"button 0", "{\"op\": \"click\", \"hwnd\": " + entry + ", \"button\": 0}\n", "must be from 1 to 3"},
      {"button 4", "{\"op\": \"click\", \"hwnd\": " + entry + ", \"button\": 4}\n", "must be from 1 to 3"},
      {"not an object", "[\"windows\"]\n", "a request is a JSON object"},
      {"no operation", "{\"hwnd\": 1}\n", "missing field \\\"op\\\""},
      {"an unknown operation", "{\"op\": \"fly\"}\n", "unknown operation \\\"fly\\\""},
      {"a missing field", "{\"op\": \"content\"}\n", "missing field \\\"hwnd\\\""},
      {"a text for a number", "{\"op\": \"content\", \"hwnd\": \"" + entry + "\"}\n", "must be a whole number"},
      {"a fraction for a number", "{\"op\": \"idle\", \"timeout_ms\": 1.5}\n", "must be a whole number"},
      {"a handle that is no window", "{\"op\": \"click\", \"hwnd\": 123456789}\n", "no window 123456789"},
      {"an unknown key", "{\"op\": \"key\", \"key\": \"f13\"}\n", "unknown key \\\"f13\\\""},
      {"a line of 10 MB", std::string(10 << 20, ' ') + "\n", "longer than"},
      {"a request cut off by the client", "{\"op\": \"win", nullptr},
  };
  for (const BadInput& row : rows) {
    SCOPED_TRACE(row.what);
    int fd = Connect(socketPath);
    ASSERT_GE(fd, 0);
    SendBytes(fd, row.bytes);
    // Ends the sending half only. The server sees the request break off, while a reply could still
    // arrive, so its absence means that the server closed without one.
    if (!row.error) shutdown(fd, SHUT_WR);
    std::optional<std::string> reply = ReadReply(fd);
    close(fd);
    if (row.error) {
      ASSERT_TRUE(reply.has_value());
      Json parsed = Json::parse(*reply, nullptr, false);
      EXPECT_EQ(parsed["ok"], false) << *reply;
      EXPECT_NE(reply->find(row.error), std::string::npos) << *reply;
    } else {
      EXPECT_FALSE(reply.has_value()) << *reply;
    }
    // The next client is served, and the program runs on.
    EXPECT_EQ(Call("content", {"hwnd=" + entry})["text"], "");
    // A reply alone could not tell a program about to end; this asks the system whether it still
    // runs.
    EXPECT_TRUE(ProbeRuns());
  }
  // Requests on one connection are answered in turn, the bad among the good.
  int fd = Connect(socketPath);
  ASSERT_GE(fd, 0);
  // Three requests in one go, the second malformed: {"op"} breaks at byte 6, the brace where a
  // colon belongs. The third must still be answered, so the error may not close the connection.
  SendBytes(fd, "{\"op\": \"idle\"}\n{\"op\"}\n{\"op\": \"content\", \"hwnd\": " + entry + "}\n");
  EXPECT_EQ(ReadReply(fd), R"({"ok":true,"idle":true,"running":[]})");
  // The delimiter x is needed because the text itself holds a parenthesis followed by a quote,
  // which would end a plain raw string.
  EXPECT_EQ(ReadReply(fd), R"x({"ok":false,"error":"malformed JSON at byte 6 ('}')"})x");
  EXPECT_EQ(ReadReply(fd), R"({"ok":true,"text":""})");
  close(fd);
}

TEST_F(Automation, PmctlExitCodes) {
  struct Row {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  // 0 is success, 1 a request that the program refused, and 2 a failure on pmctl's side, from its
  // arguments or from connecting.
  const std::vector<Row> rows = {
      {{"--socket", socketPath, "idle"}, 0, "\"idle\":true"},
      {{"--socket", socketPath, "content", "hwnd=99999"}, 1, "no window 99999"},
      {{"--socket", socketPath}, 2, "no operation given"},
      {{"--socket", socketPath, "find", "id"}, 2, "\"id\" is not name=value"},
      {{"--socket", socketPath, "--wait", "soon", "idle"}, 2, "--wait takes seconds"},
      {{"--socket", (dir.path() / "none").string(), "idle"}, 2, "cannot connect"},
  };
  for (const Row& row : rows) {
    testing_support::ProgramResult r = RunProgram(PMCTL, row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.output;
    EXPECT_NE(r.output.find(row.says), std::string::npos) << r.output;
  }
}

TEST_F(Automation, TheSocketIsOnlyTheUsersAndGoesWithTheProgram) {
  struct stat st;
  // lstat looks at the path itself; stat would follow a link and describe its target.
  ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Closing the frame ends the program, which takes its socket with it.
  Call("key", {"key=f4", R"(mods=["alt"])"});
  EXPECT_EQ(testing_support::WaitProgram(probe), 0);
  // The process has been collected, so TearDown must not signal its number, which may by now
  // belong to another.
  probe = -1;
  // symlink_status does not follow links, so even a dangling one would count as something left
  // behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
}

TEST_F(Automation, ASignalThatEndsTheProgramTakesTheSocketWithIt) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The first round uses the probe from SetUp; the later ones start a new one at the same path,
    // which also needs the path to be free again.
    if (probe < 0) Start({});
    ASSERT_TRUE(fs::exists(fs::symlink_status(socketPath)));
    kill(probe, signal);
    int status = 0;
    // waitpid itself is called for the raw status, which tells an end by a signal from an exit.
    ASSERT_EQ(waitpid(probe, &status, 0), probe);
    probe = -1;
    // Cleaning up and then exiting with some code would not do: a parent must still see which
    // signal ended the program.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal, as without the channel";
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
  }
}

TEST_F(Automation, AProgramStartedByTheProgramDoesNotInheritTheChannel) {
  // The probe from SetUp has no child, so it is replaced. SIGKILL leaves it no chance to remove
  // its socket, hence the removal by hand.
  kill(probe, SIGKILL);
  testing_support::WaitProgram(probe);
  probe = -1;
  fs::remove(socketPath);
  const fs::path env = dir.path() / "child.env", errors = dir.path() / "child.err";
  // The child is a shell command that writes its environment to one file and its errors to
  // another. The single quotes keep spaces in the paths together.
  Start({"--child", "env >'" + env.string() + "' 2>'" + errors.string() + "'"});
  ASSERT_TRUE(fs::exists(env));
  EXPECT_EQ(FileBytes(env).find("OS2_AUTOMATION"), std::string::npos) << FileBytes(env);
  // Empty, so the child also said nothing about a channel it could not open.
  EXPECT_EQ(FileBytes(errors), "");
  EXPECT_EQ(Call("echo")["ok"], true) << "the program itself serves on";
}

TEST_F(Automation, AStaleSocketIsReplacedAndAnythingElseLeftAlone) {
  kill(probe, SIGKILL);
  testing_support::WaitProgram(probe);
  probe = -1;
  ASSERT_TRUE(fs::is_socket(socketPath)) << "a killed program leaves its socket";
  // Start itself makes a request, so coming through it shows that the new program serves the path
  // where the stale socket lay.
  Start({});
  EXPECT_TRUE(ProbeRuns());

  // A second program at the same path finds it served and runs without it.
  testing_support::ProgramResult second =
      RunProgram(PM_AUTOMATION_PROBE, {"--quit"}, {"OS2_AUTOMATION=" + socketPath});
  // The second program runs to its normal end: failing to open the channel is a message, not a
  // failure.
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_NE(second.output.find("another program serves it"), std::string::npos) << second.output;
  // The first program must still be reachable, so the second has not taken its socket away.
  Idle();

  // The link leads to a socket that is being served, yet it is refused like the others: the path
  // itself is judged and not what it points to.
  for (const char* kind : {"file", "directory", "symlink"}) {
    SCOPED_TRACE(kind);
    fs::path path = dir.path() / kind;
    if (std::string(kind) == "file") std::ofstream(path) << "keep me";
    else if (std::string(kind) == "directory") fs::create_directory(path);
    else fs::create_symlink(socketPath, path);
    testing_support::ProgramResult r = RunProgram(PM_AUTOMATION_PROBE, {"--quit"}, {"OS2_AUTOMATION=" + path.string()});
    EXPECT_EQ(r.exitCode, 0) << "the program runs on without the channel";
    EXPECT_NE(r.output.find("it exists and is not a socket"), std::string::npos) << r.output;
    if (std::string(kind) == "file") {
      EXPECT_EQ(FileBytes(path), "keep me");
    }
  }
  testing_support::ProgramResult missing =
      RunProgram(PM_AUTOMATION_PROBE, {"--quit"}, {"OS2_AUTOMATION=" + (dir.path() / "no" / "sock").string()});
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_NE(missing.output.find("its directory does not exist"), std::string::npos) << missing.output;
}

// As root: a client that drops to nobody cannot talk to the socket, neither
// through its mode nor, with the mode opened, past the peer check.
TEST_F(Automation, AClientOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run a client as nobody";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  // The child reports by exit code: 0 as expected, 10 it could not change user, 11 no connection
  // where one was due, 12 a connection where none was, 13 a reply. An end by a signal gives -1.
  auto asNobody = [&](bool expectConnect) {
    pid_t child = fork();
    if (child == 0) {
      // The group goes first, since after setuid the process may no longer change it. _exit leaves
      // without running the test program's own cleanup, which belongs to the parent.
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(10);
      int fd = Connect(socketPath);
      if (fd < 0) _exit(expectConnect ? 11 : 0);
      if (!expectConnect) _exit(12);
      SendBytes(fd, "{\"op\": \"windows\"}\n");
      _exit(ReadReply(fd) ? 13 : 0);  // closed at once, without a reply
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(asNobody(false), 0) << "the socket's mode keeps others out";
  // The directory has to be opened as well as the socket: without search permission on it the
  // client would not even get to the socket.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(socketPath, fs::perms::all);
  EXPECT_EQ(asNobody(true), 0) << "the peer check closes the connection";
  EXPECT_TRUE(ProbeRuns());
  Idle();

  // A socket another user left where the program is told to listen stays theirs.
  const std::string theirs = (dir.path() / "theirs.socket").string();
  pid_t child = fork();
  if (child == 0) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, theirs.c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // The user is changed before bind, so the socket file belongs to nobody. It needs no listener:
    // its owner is what counts.
    bool made = setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 &&
                bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    _exit(made ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  testing_support::ProgramResult refused = RunProgram(PM_AUTOMATION_PROBE, {"--quit"}, {"OS2_AUTOMATION=" + theirs});
  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_NE(refused.output.find("it is a socket of another user"), std::string::npos) << refused.output;
  struct stat st;
  // The refusal alone would not show whether the socket had been removed and made anew; its owner
  // does.
  ASSERT_EQ(lstat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody->pw_uid);
}

// As root: a socket that another user serves, say where the program was
// to listen, is not the program's: pmctl tells it nothing.
TEST_F(Automation, PmctlTalksOnlyToAProgramOfItsOwnUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to serve a socket as nobody";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  fs::permissions(dir.path(), fs::perms::all);
  const std::string theirs = (dir.path() / "impostor.socket").string();
  const std::string heard = (dir.path() / "heard").string();
  // The child writes one byte once it listens, so pmctl is not started before there is a server to
  // meet.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    // Ends the server after 20 s if the parent never gets to kill it, as the loop below has no end
    // of its own.
    alarm(20);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, theirs.c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0)
      _exit(1);
    if (write(ready[1], "!", 1) != 1) _exit(1);
    for (;;) {
      int client = accept(fd, nullptr, nullptr);
      if (client < 0) _exit(2);
      char buffer[4096];
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got > 0) {  // what it was told, for the test to see
        int out = open(heard.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (out < 0 || write(out, buffer, size_t(got)) != got) _exit(3);
        close(out);
      }
      // An answer that pmctl would take for success: had it spoken to this server, its exit code
      // would show it as well as the file.
      send(client, "{\"ok\":true}\n", 12, MSG_NOSIGNAL);
      close(client);
    }
  }
  // The parent's copy must be closed, or the read below would wait forever when the child ends
  // without writing; now it gets end of file and serving is false.
  close(ready[1]);
  char started;
  bool serving = read(ready[0], &started, 1) == 1;
  close(ready[0]);
  testing_support::ProgramResult told =
      serving ? RunProgram(PMCTL, {"--socket", theirs, "--wait", "1", "type", "text=secret"}) : testing_support::ProgramResult{};
  // The server is stopped before the first assertion, so a failure leaves no process behind. By
  // then pmctl has finished, and whatever was heard is in the file.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(serving) << "the other user's server did not start";
  EXPECT_EQ(told.exitCode, 2) << told.output;
  EXPECT_NE(told.output.find("served by another user"), std::string::npos) << told.output;
  // The file is made when the first bytes arrive, so its absence means that pmctl noticed the
  // other user before sending the text.
  EXPECT_FALSE(fs::exists(heard)) << "nothing was said to it";
}

}  // namespace
