// The product container: the catalogue of the current directory in three
// columns, the records' fields, and an empty control at the end.
#include "productcontainer.h"

#include <platform/pmtest.h>
#include <testing/tempdrives.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ProductContainer : public testing::Test {
 protected:
  void SetUp() override {
    pmtest::UseTestClock();
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    parent = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_BKGNDRECT, 0, 0, 600, 300, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
    cnr = WinCreateWindow(parent, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY, 10, 10, 580, 280,
                          parent, HWND_TOP, 113, nullptr, nullptr);
    ASSERT_NE(cnr, NULLHANDLE);
  }
  void TearDown() override {
    WinDestroyWindow(parent);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  void WriteCatalogue(const std::string& text) {
    std::ofstream(drives.Host('C', "install.app"), std::ios::binary) << text;
  }
  static std::vector<std::vector<std::string>> Records(C_CONTAINER& c) {
    std::vector<std::vector<std::string>> records;
    for (void* r = c.FirstRecord(); r; r = c.NextRecord(r)) {
      auto* p = static_cast<PRODUCT_RECORD*>(r);
      records.push_back({p->application, p->description, p->size, p->disk});
    }
    return records;
  }
  ULONG RecordCount() {
    CNRINFO info{};
    WinSendMsg(cnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMLONG(sizeof info));
    return info.cRecords;
  }

  testing_support::TempDrives drives{"C", "1996-05-01 14:05:09.37"};
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND parent = NULLHANDLE, cnr = NULLHANDLE;
};

const char kCatalogue[] =
    "Orbinews\tNews reader\t1.2 MB\t1\r\n"
    "Orbimail\tMail\t900 KB\t1\r\n"
    "Orbiftp\tFTP client\t800 KB\t2\r\n";

TEST_F(ProductContainer, ShowsTheCatalogueInThreeColumnsInFileOrder) {
  // A column of the template's control is replaced.
  auto* old = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(1), nullptr));
  FIELDINFOINSERT oldInsert{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(CMA_END), FALSE, 1};
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, MPFROMP(old), MPFROMP(&oldInsert));
  WriteCatalogue(kCatalogue);
  C_CONTAINER_PROD products(parent, cnr);
  products.LoadCatalogue(nullptr);

  struct Expected {
    const char* title;
    ULONG data;
    ULONG offset;
  } columns[] = {
      {"Application", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR, offsetof(PRODUCT_RECORD, application)},
      {"Description", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR, offsetof(PRODUCT_RECORD, description)},
      {"Size", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, offsetof(PRODUCT_RECORD, size)},
  };
  auto* field = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, nullptr, MPFROM2SHORT(CMA_FIRST, 0)));
  for (const Expected& column : columns) {
    ASSERT_NE(field, nullptr) << column.title;
    EXPECT_STREQ(static_cast<const char*>(field->pTitleData), column.title);
    EXPECT_EQ(field->flData, column.data) << column.title;
    EXPECT_EQ(field->flTitle, CFA_LEFT) << column.title;
    EXPECT_EQ(field->offStruct, column.offset) << column.title;
    field = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, field, MPFROM2SHORT(CMA_NEXT, 0)));
  }
  EXPECT_EQ(field, nullptr) << "three columns, the old one gone";

  CNRINFO info{};
  WinSendMsg(cnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMLONG(sizeof info));
  EXPECT_EQ(info.flWindowAttr & (CV_DETAIL | CA_DETAILSVIEWTITLES), CV_DETAIL | CA_DETAILSVIEWTITLES);
  EXPECT_EQ(Records(products), (std::vector<std::vector<std::string>>{{"Orbinews", "News reader", "1.2 MB", "1"},
                                                                       {"Orbimail", "Mail", "900 KB", "1"},
                                                                       {"Orbiftp", "FTP client", "800 KB", "2"}}));
  EXPECT_EQ(products.FirstSelected(), nullptr) << "nothing selected at the start";
}

TEST_F(ProductContainer, LeftOutLinesAreLoggedAndTheRestLoaded) {
  WriteCatalogue("Orbinews\tNews reader\t1.2 MB\t1\ntwo\tfields\n\nC:evil\tx\ty\tz\n../up\tx\ty\tz\nOrbiftp\tFTP\t1\t2\n");
  C_LOG log(const_cast<char*>("install.log"), 1, hab);
  log.Open();
  {
    C_CONTAINER_PROD products(parent, cnr);
    products.LoadCatalogue(&log);
    ASSERT_EQ(Records(products).size(), 2u);
    EXPECT_EQ(Records(products)[1][0], "Orbiftp");
  }
  log.Close();
  std::ifstream file(drives.Host('C', "install.log"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "05:09:37->Log Open\r\n"
            "05:09:37->Catalogue:Skipped:2:fewer than four fields\r\n"
            "05:09:37->Catalogue:Skipped:3:fewer than four fields\r\n"
            "05:09:37->Catalogue:Skipped:4:the application name holds a drive colon\r\n"
            "05:09:37->Catalogue:Skipped:5:the application name holds a path separator\r\n"
            "05:09:37->Log Closed\r\n");
}

TEST_F(ProductContainer, NoCatalogueGivesAnEmptyList) {
  std::filesystem::create_directory(drives.Host('C', "install.app"));  // not a file
  C_CONTAINER_PROD products(parent, cnr);
  products.LoadCatalogue(nullptr);
  EXPECT_EQ(products.FirstRecord(), nullptr);
  std::filesystem::remove(drives.Host('C', "install.app"));
  products.LoadCatalogue(nullptr);
  EXPECT_EQ(products.FirstRecord(), nullptr);
}

TEST_F(ProductContainer, TheSelectionIsWalkedInContainerOrder) {
  WriteCatalogue(kCatalogue);
  C_CONTAINER_PROD products(parent, cnr);
  products.LoadCatalogue(nullptr);
  void* first = products.FirstRecord();
  void* third = products.NextRecord(products.NextRecord(first));
  products.SelectRecord(third, 1);
  products.SelectRecord(first, 1);
  std::vector<std::string> selected;
  for (void* r = products.FirstSelected(); r; r = products.NextSelected(r))
    selected.push_back(static_cast<PRODUCT_RECORD*>(r)->application);
  EXPECT_EQ(selected, (std::vector<std::string>{"Orbinews", "Orbiftp"}));
}

TEST_F(ProductContainer, ReleasingLeavesTheControlEmpty) {
  WriteCatalogue(kCatalogue);
  {
    C_CONTAINER_PROD products(parent, cnr);
    products.LoadCatalogue(nullptr);
    EXPECT_EQ(RecordCount(), 3u);
  }
  EXPECT_TRUE(WinIsWindow(hab, cnr));
  EXPECT_EQ(RecordCount(), 0u);
}

}  // namespace
