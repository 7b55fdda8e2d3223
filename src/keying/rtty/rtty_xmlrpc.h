// A small XML-RPC client for the RTTY modem link: HTTP/1.1 POST over a TCP socket to a
// loopback port, one call at a time, with bounded connect and reply times and a bounded
// reply size. The connection is kept between calls and opened again when the server
// closed it. Not thread-safe: one thread owns a client.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagXMLRPC_VALUE {
    enum Kind : int { NIL, INT, BOOL, DOUBLE, STRING, BASE64, ARRAY, STRUCT };
    Kind kind = NIL;
    int64_t number = 0;
    double real = 0.0;
    std::string text; // STRING, and BASE64 decoded
    std::vector<tagXMLRPC_VALUE> items; // ARRAY, and STRUCT values
    std::vector<std::string> names;     // STRUCT member names, beside items

    // The member of a struct by name; null when there is none.
    const tagXMLRPC_VALUE* Member(const std::string& name) const;
};

class CXmlRpcClient {
public:
    CXmlRpcClient(std::string host, int port, int connectTimeoutMs = 1000, int replyTimeoutMs = 3000);
    ~CXmlRpcClient();
    CXmlRpcClient(const CXmlRpcClient&) = delete;
    CXmlRpcClient& operator=(const CXmlRpcClient&) = delete;

    // Calls the method with string parameters (none, or one). False when the server
    // could not be reached, the reply was malformed or too large, or it is a fault; the
    // reason is in LastError() and, for a fault, IsFault() is true.
    bool Call(const std::string& method, const std::vector<std::string>& params, tagXMLRPC_VALUE& result);
    const std::string& LastError() const { return m_error; }
    bool IsFault() const { return m_fault; }
    void Disconnect();

    static constexpr size_t kMaxReply = 1 << 20;

private:
    bool Connect();
    bool Exchange(const std::string& request, std::string& body);

    std::string m_host;
    int m_port;
    int m_connectTimeoutMs;
    int m_replyTimeoutMs;
    int m_fd = -1;
    std::string m_error;
    bool m_fault = false;
    bool m_retryable = false; // closed before any reply byte: the request did not run
};

// XML text escaping and base64 decoding, shared with the tests' checks.
std::string XMLRPC_escape(const std::string& text);
bool XMLRPC_decodeBase64(const std::string& text, std::string& out);
// Parses a methodResponse body; false with the reason when it is not one.
bool XMLRPC_parseResponse(const std::string& body, tagXMLRPC_VALUE& result, bool& fault, std::string& error);
