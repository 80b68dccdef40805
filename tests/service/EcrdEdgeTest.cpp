// ecrd's own edges, as a web page, a second instance or a careless
// configuration meets them: nothing a browser elsewhere sends reaches a
// register, one ecrd per address, HTTPS with the configured certificate,
// and a journal that cannot serve stops the start.
#include "EcrdFixture.h"
#include "service/http/LoopbackClient.h"
#include "support/ProgramRun.h"

#include <csignal>
#include <fstream>

namespace {

// A complete request, as a page could hide one in a body.
std::string Request(const std::string& method, const std::string& path, const std::string& fields,
                    const std::string& body)
{
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kJson = "Content-Type: application/json\r\n";

}  // namespace

// A refused request's body is never read as the next request on its connection.
TEST_F(EcrdTest, ARefusedRequestsBodyIsNeverReadAsARequest)
{
    AddRegisters(1);
    StartEcrd(Config());
    const std::string hidden =
        Request("POST", "/registers/kasa1/receipts", kJson + "Idempotency-Key: smuggled\r\n", kTwoLines);
    struct Case {
        const char* label;
        std::string fields;
    };
    for (const Case& c : {Case{"another origin", "Origin: http://evil.example\r\nContent-Type: text/plain\r\n"},
                          Case{"a body that is no JSON", "Content-Type: text/plain\r\n"}}) {
        SCOPED_TRACE(c.label);
        LoopbackClient page(ecrd.Port());
        ASSERT_TRUE(page.Send(Request("POST", "/registers/kasa1/raw", c.fields, hidden)));
        const std::optional<LoopbackClient::Answer> refused = page.Receive();
        ASSERT_TRUE(refused.has_value());
        EXPECT_GE(refused->status, 400);
        EXPECT_TRUE(page.ClosedWithin(2000)) << "the connection ends with the refusal";
    }
    EXPECT_TRUE(hosts[0]->Requests().empty()) << "nothing reached the register";
    EXPECT_EQ(ReceiptsPrinted(1), 0);
}

// What a page on another site makes a browser send (an <img>, a form, a
// fetch) makes no job; the service's own page (same origin) is served.
TEST_F(EcrdTest, RequestsFromAnotherSiteMakeNoJob)
{
    AddRegisters(1);
    StartEcrd(Config());
    const std::string own = "http://127.0.0.1:" + std::to_string(ecrd.Port());
    const auto get = [&](const httplib::Headers& headers) {
        return Send("GET", "/registers/kasa1/articles?wait=0", "", "", headers).status;
    };
    EXPECT_EQ(get({{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Dest", "image"}}), 403);
    EXPECT_EQ(get({{"Sec-Fetch-Site", "same-site"}}), 403);
    EXPECT_EQ(get({{"Sec-Fetch-Site", "cross-site"}, {"Origin", own}}), 403);
    EXPECT_EQ(Send("POST", "/registers/kasa1/reports/daily", "", "z",
                   {{"Sec-Fetch-Site", "cross-site"}, {"Origin", "null"}})
                  .status,
              403);
    EXPECT_TRUE(hosts[0]->Requests().empty());
    EXPECT_EQ(get({{"Sec-Fetch-Site", "same-origin"}, {"Origin", own}}), 202) << "the service's own page";
    EXPECT_EQ(get({{"Sec-Fetch-Site", "none"}}), 202) << "an address typed by hand";
}

TEST_F(EcrdTest, ASecondEcrdOnTheSameAddressIsRefused)
{
    AddRegisters(1);
    StartEcrd(Config());
    std::string config = Config();
    config.replace(config.find("127.0.0.1:0"), 11, "127.0.0.1:" + std::to_string(ecrd.Port()));
    config.replace(config.find(folder.File("state")), folder.File("state").size(), folder.File("state2"));
    std::filesystem::create_directories(folder.File("second"));
    EcrdProcess second;
    std::string error;
    EXPECT_FALSE(second.Start(folder.File("second"), config, error));
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(ecrd.Port())), std::string::npos) << error;
    EXPECT_EQ(Receipt("sale", kTwoLines).body["outcome"].text, "printed");
}

TEST_F(EcrdTest, TenWrongTokensFromAnAddressAreFollowedByAMinuteOfRefusals)
{
    AddRegisters(1);
    const std::string token(40, 't');
    std::string config = Config(R"(, "token": ")" + token + R"(", "allowPlainHttp": true)");
    config.replace(config.find("127.0.0.1:0"), 11, "0.0.0.0:0");
    StartEcrd(config);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Send("GET", "/registers", "", "", {{"Authorization", "Bearer guess" + std::to_string(i)}}).status,
                  401);
    const Answer refused = Send("GET", "/registers", "", "", {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body["code"].text, "too-many-requests");
}

TEST_F(EcrdTest, ServesHttpsWithTheConfiguredCertificate)
{
    if (!ChildProcess::Available("openssl") || !ChildProcess::Available("curl"))
        GTEST_SKIP() << "openssl or curl is not installed";
    const std::string certificate = folder.File("cert.pem");
    const std::string key = folder.File("key.pem");
    ASSERT_EQ(ProgramRun::MakeCertificate(certificate, key).code, 0);
    AddRegisters(1);
    StartEcrd(Config(R"(, "tls": {"certificate": ")" + certificate + R"(", "key": ")" + key + R"("})"));
    const std::string port = std::to_string(ecrd.Port());
    const ProgramRun curl =
        ProgramRun::Of({"curl", "-sS", "--cacert", certificate, "--resolve", "localhost:" + port + ":127.0.0.1", "-w",
                        "\n%{http_code}", "https://localhost:" + port + "/registers"});
    EXPECT_EQ(curl.code, 0) << curl.errors;
    EXPECT_EQ(curl.line, "{") << "the registers, as JSON";
    // Plain HTTP on the TLS port is closed, not answered.
    LoopbackClient plain(ecrd.Port());
    ASSERT_TRUE(plain.Send("GET /registers HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(plain.ClosedWithin(1000));

    // A key that is no key stops the start, naming the file.
    std::ofstream(folder.File("bad-key.pem")) << "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n";
    std::filesystem::create_directories(folder.File("second"));
    std::string config =
        Config(R"(, "tls": {"certificate": ")" + certificate + R"(", "key": ")" + folder.File("bad-key.pem") + R"("})");
    config.replace(config.find(folder.File("state")), folder.File("state").size(), folder.File("state2"));
    EcrdProcess bad;
    std::string error;
    EXPECT_FALSE(bad.Start(folder.File("second"), config, error));
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_NE(error.find(folder.File("bad-key.pem")), std::string::npos) << error;
}

TEST_F(EcrdTest, ADamagedJournalStopsTheStartNamingTheFile)
{
    AddRegisters(1);
    StartEcrd(Config());
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(Receipt("sale-" + std::to_string(i), kTwoLines).status, 200);
    ecrd.Signal(SIGTERM);
    ASSERT_EQ(ecrd.Wait(), 0);
    const std::string journal = folder.File("state") + "/ecrd-journal.sqlite";
    {
        // The second page, its header too: no page of that kind.
        std::fstream file(journal, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        const std::string garbage(4096, '\x5A');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::string error;
    const bool started = ecrd.Start(folder.File(""), Config(), error);
    EXPECT_FALSE(started);
    if (started)
        ecrd.Signal(SIGKILL);
    EXPECT_EQ(ecrd.Wait(), 2);
    EXPECT_NE(error.find("the journal " + journal + " is damaged"), std::string::npos) << error;
}
