/*
 * Makes XML-RPC calls as HTTP POSTs over a non-blocking socket and turns the replies into a tree
 * of tagXMLRPC_VALUE. Call builds the request, connects if no connection is kept, and hands the
 * bytes to Exchange, whose reply body goes to XMLRPC_parseResponse. Exchange leaves the reason of
 * a failure in m_error, and in m_retryable whether Call may try again. After a failed exchange
 * Call disconnects, because a late reply left on the socket would be taken for the answer to the
 * next request.
 */
#include "keying/rtty/rtty_xmlrpc.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Cut off at 0, because poll takes a negative timeout as a wait without end.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Fills out from one value element and calls itself for the members of arrays and structs. False
// means that base64 text at some depth could not be decoded; out is then partly filled. A missing
// element passes as an empty string.
bool parseValue(const pugi::xml_node& value, tagXMLRPC_VALUE& out)
{
    const pugi::xml_node typed = value.first_child();
    // A value without a type element is a string.
    if (!typed || typed.type() == pugi::node_pcdata) {
        out.kind = tagXMLRPC_VALUE::STRING;
        out.text = value.text().get();
        return true;
    }
    const std::string type = typed.name();
    if (type == "string") {
        out.kind = tagXMLRPC_VALUE::STRING;
        out.text = typed.text().get();
    } else if (type == "int" || type == "i4" || type == "i8") {
        out.kind = tagXMLRPC_VALUE::INT;
        out.number = typed.text().as_llong();
    } else if (type == "boolean") {
        out.kind = tagXMLRPC_VALUE::BOOL;
        out.number = typed.text().as_int();
    } else if (type == "double") {
        out.kind = tagXMLRPC_VALUE::DOUBLE;
        out.real = typed.text().as_double();
    } else if (type == "base64") {
        out.kind = tagXMLRPC_VALUE::BASE64;
        if (!XMLRPC_decodeBase64(typed.text().get(), out.text))
            return false;
    } else if (type == "nil") {
        out.kind = tagXMLRPC_VALUE::NIL;
    } else if (type == "array") {
        out.kind = tagXMLRPC_VALUE::ARRAY;
        for (pugi::xml_node v : typed.child("data").children("value")) {
            out.items.emplace_back();
            if (!parseValue(v, out.items.back()))
                return false;
        }
    } else if (type == "struct") {
        out.kind = tagXMLRPC_VALUE::STRUCT;
        for (pugi::xml_node m : typed.children("member")) {
            // Name and value are appended in pairs, so names[i] belongs to items[i]; Member relies
            // on that.
            out.names.emplace_back(m.child("name").text().get());
            out.items.emplace_back();
            if (!parseValue(m.child("value"), out.items.back()))
                return false;
        }
    } else {
        // dateTime.iso8601 and the like: kept as text.
        out.kind = tagXMLRPC_VALUE::STRING;
        out.text = typed.text().get();
    }
    return true;
}

} // namespace

const tagXMLRPC_VALUE* tagXMLRPC_VALUE::Member(const std::string& name) const
{
    // With duplicate names the first one wins. The pointer leads into items and is good only while
    // this value lives unchanged.
    for (size_t i = 0; i < names.size() && i < items.size(); ++i)
        if (names[i] == name)
            return &items[i];
    return nullptr;
}

// Covers what element text needs. Quotes are left alone, so the result does not suit an attribute
// value.
std::string XMLRPC_escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Collects 6 bits per character and writes three bytes after every fourth. Padding and white space
// are skipped wherever they stand; another foreign character fails, and out then holds what was
// decoded so far.
bool XMLRPC_decodeBase64(const std::string& text, std::string& out)
{
    out.clear();
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=' || c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        else
            return false;
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out += char((bits >> 16) & 0xFF);
            out += char((bits >> 8) & 0xFF);
            out += char(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // Two characters left over hold 12 bits, one byte and 4 spare bits; three hold 18, two bytes
    // and 2 spare. "QQ==" gives 16 and 16, so bits is 16 * 64 + 16 = 1040, and 1040 >> 4 = 65, the
    // letter A. One character alone has too few bits for a byte and fails.
    if (count == 2)
        out += char((bits >> 4) & 0xFF);
    else if (count == 3) {
        out += char((bits >> 10) & 0xFF);
        out += char((bits >> 2) & 0xFF);
    } else if (count == 1)
        return false;
    return true;
}

bool XMLRPC_parseResponse(const std::string& body, tagXMLRPC_VALUE& result, bool& fault, std::string& error)
{
    fault = false;
    // Clears what an earlier call left in the caller's value, and makes NIL the answer of a method
    // that returns nothing.
    result = tagXMLRPC_VALUE {};
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps blanks that are an element's sole content, so a string of one
    // space does not arrive empty. Blanks between elements are still dropped, which lets
    // parseValue find the type element as the first child.
    if (!doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_ws_pcdata_single)) {
        error = "malformed reply";
        return false;
    }
    const pugi::xml_node response = doc.child("methodResponse");
    if (!response) {
        error = "not a method response";
        return false;
    }
    if (const pugi::xml_node f = response.child("fault")) {
        fault = true;
        tagXMLRPC_VALUE v;
        // The result is not checked, because a fault is reported in any case: with its faultString
        // if that was read, else with a plain word.
        parseValue(f.child("value"), v);
        const tagXMLRPC_VALUE* s = v.Member("faultString");
        error = s ? s->text : "fault";
        return false;
    }
    const pugi::xml_node value = response.child("params").child("param").child("value");
    if (!value) {
        // A method without a result.
        return true;
    }
    if (!parseValue(value, result)) {
        error = "malformed value";
        return false;
    }
    return true;
}

CXmlRpcClient::CXmlRpcClient(std::string host, int port, int connectTimeoutMs, int replyTimeoutMs)
    : m_host(std::move(host)), m_port(port), m_connectTimeoutMs(connectTimeoutMs), m_replyTimeoutMs(replyTimeoutMs)
{
}

CXmlRpcClient::~CXmlRpcClient() { Disconnect(); }

void CXmlRpcClient::Disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CXmlRpcClient::Connect()
{
    // Closes a socket still held, which would leak when m_fd is overwritten below.
    Disconnect();
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(m_port));
    // inet_pton takes numeric IPv4 addresses and resolves no names, so a host such as "localhost"
    // ends here.
    if (m_port <= 0 || m_port > 65535 || inet_pton(AF_INET, m_host.c_str(), &address.sin_addr) != 1) {
        m_error = "bad address";
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    // A non-blocking connect normally reports EINPROGRESS. The socket becomes writable after a
    // refusal as well as after success, so SO_ERROR has to tell the two apart; code stays 0 when
    // the wait simply ran out.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            m_error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        pollfd p {fd, POLLOUT, 0};
        int code = 0;
        socklen_t length = sizeof code;
        if (::poll(&p, 1, m_connectTimeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length) != 0 || code) {
            m_error = code ? std::strerror(code) : "connect timed out";
            ::close(fd);
            return false;
        }
    }
    const int one = 1;
    // Small requests go out at once instead of being held back to be merged. A failure costs no
    // more than delay, so it is not checked.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_fd = fd;
    return true;
}

bool CXmlRpcClient::Exchange(const std::string& request, std::string& body)
{
    // One deadline covers sending and receiving together: of 3000 ms, 1200 spent on sending leave
    // 1800 for the reply, and a server that trickles bytes cannot stretch the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_replyTimeoutMs);
    size_t sent = 0;
    while (sent < request.size()) {
        pollfd p {m_fd, POLLOUT, 0};
        if (::poll(&p, 1, remainingMs(deadline)) != 1) {
            m_error = "send timed out";
            return false;
        }
        // MSG_NOSIGNAL makes a write to a closed connection return an error; the SIGPIPE sent
        // otherwise ends the process by default. The call may take part of the data, hence the
        // loop over sent.
        const ssize_t n = ::send(m_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            m_error = std::strerror(errno);
            m_retryable = true;
            return false;
        }
        sent += size_t(n);
    }
    std::string reply;
    size_t headerEnd = std::string::npos;
    size_t contentLength = std::string::npos;
    for (;;) {
        if (headerEnd == std::string::npos) {
            // Searches the whole reply again after each read, because the blank line may arrive
            // split over two of them.
            headerEnd = reply.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string head = reply.substr(0, headerEnd);
                // Header names may come in any case. The lowering works on a copy, so the body
                // keeps its letters.
                for (char& c : head)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                if (head.compare(0, 5, "http/") != 0 || head.find(" 200") == std::string::npos) {
                    m_error = "HTTP error";
                    return false;
                }
                const size_t at = head.find("content-length:");
                if (at != std::string::npos)
                    contentLength = size_t(std::strtoull(head.c_str() + at + 15, nullptr, 10));
                // From here on headerEnd is the offset of the body, past the four bytes of the
                // blank line. With headerEnd 120 and a length of 300 the reply is complete at 420
                // bytes.
                headerEnd += 4;
            }
        }
        if (headerEnd != std::string::npos && contentLength != std::string::npos &&
            reply.size() - headerEnd >= contentLength) {
            body = reply.substr(headerEnd, contentLength);
            return true;
        }
        // The extra 4096 bytes leave room for the headers. This limit also ends a reply that
        // announces a huge length or none at all.
        if (reply.size() > kMaxReply + 4096) {
            m_error = "reply too large";
            return false;
        }
        pollfd p {m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1) {
            m_error = "no reply";
            return false;
        }
        char buffer[8192];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            // A server that closes after its reply and sends no length.
            if (n == 0 && headerEnd != std::string::npos && contentLength == std::string::npos) {
                body = reply.substr(headerEnd);
                Disconnect();
                return true;
            }
            m_error = n == 0 ? "connection closed" : std::strerror(errno);
            // Once a reply byte has come the server has taken the request, and sending it again
            // could run the method twice.
            m_retryable = reply.empty();
            return false;
        }
        reply.append(buffer, size_t(n));
    }
}

bool CXmlRpcClient::Call(const std::string& method, const std::vector<std::string>& params, tagXMLRPC_VALUE& result)
{
    m_fault = false;
    std::string xml = "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>" + XMLRPC_escape(method) + "</methodName><params>";
    for (const std::string& p : params)
        xml += "<param><value><string>" + XMLRPC_escape(p) + "</string></value></param>";
    xml += "</params></methodCall>\r\n";
    char head[256];
    std::snprintf(head, sizeof head,
                  "POST /RPC2 HTTP/1.1\r\nHost: %s:%d\r\nUser-Agent: Quoxtera\r\nContent-Type: text/xml\r\n"
                  "Content-Length: %zu\r\n\r\n",
                  m_host.c_str(), m_port, xml.size());
    const std::string request = head + xml;

    std::string body;
    bool done = false;
    // A kept connection the server has closed meanwhile fails at once: one fresh try.
    const bool reused = m_fd >= 0;
    for (int attempt = 0; attempt < 2 && !done; ++attempt) {
        if (m_fd < 0 && !Connect())
            return false;
        m_retryable = false;
        done = Exchange(request, body);
        if (!done) {
            Disconnect();
            // A second try needs a connection left over from an earlier call and a failure marked
            // retryable. A timeout is not marked, since the server may still be working on the
            // request.
            if (!reused || !m_retryable)
                break;
        }
    }
    if (!done)
        return false;
    bool fault = false;
    // The HTTP exchange is complete at this point, so the connection is kept even when the reply
    // is a fault or cannot be parsed.
    if (!XMLRPC_parseResponse(body, result, fault, m_error)) {
        m_fault = fault;
        return false;
    }
    return true;
}
