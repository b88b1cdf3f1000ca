#include <quorvane/ordinals.h>

const QuorvaneOrdinal quorvaneOrdinals[] = {
    {90, "C_CONNECT::C_CONNECT(char const*, int)"},
    {91, "C_CONNECT::Initialize(char const*, int)"},
    {92, "C_CONNECT::Open()"},
    {93, "C_CONNECT::Open(int)"},
    {94, "C_CONNECT::Close()"},
    {95, "C_CONNECT::Send(char const*)"},
    {96, "C_CONNECT::ReceiveBuffer(char*, int)"},
    {97, "C_CONNECT::Receive(char*)"},
    {98, "C_CONNECT::LoadFile(char const*)"},
    {115, "ToastCR_LF(char*)"},
    {125, "C_SMTP_CONNECT::C_SMTP_CONNECT(char const*)"},
    {126, "C_SMTP_CONNECT::~C_SMTP_CONNECT()"},
    {127, "C_SMTP_CONNECT::HELO()"},
    {128, "C_SMTP_CONNECT::MAIL(char const*)"},
    {129, "C_SMTP_CONNECT::RCPT(char const*)"},
    {130, "C_SMTP_CONNECT::DATA(char const*)"},
    {131, "C_SMTP_CONNECT::RSET()"},
    {132, "C_SMTP_CONNECT::NOOP()"},
    {133, "C_SMTP_CONNECT::QUIT()"},
    {134, "C_SMTP_CONNECT::Open()"},
    {135, "C_SMTP_CONNECT::Close()"},
    {136, "C_SMTP_CONNECT::SendMailBuf(char const*, char const*, char const*)"},
    {137, "C_SMTP_CONNECT::SendMailBuf(char const*, char const*, char const*, char const*)"},
    {138, "C_SMTP_CONNECT::SendMailFile(char const*, char const*, char const*)"},
    {139, "C_SMTP_CONNECT::SendMailFile(char const*, char const*, char const*, char const*)"},
};

const int quorvaneOrdinalCount = sizeof quorvaneOrdinals / sizeof quorvaneOrdinals[0];
