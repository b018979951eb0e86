#include "Dictation/SystemDictionary.h"

namespace vantu {

const QList<SystemDictionary::Group>& SystemDictionary::groups()
{
    static const QList<Group> builtIn = {
        {QStringLiteral("AI 模型"),
         {
             QStringLiteral("Claude"), QStringLiteral("Opus"), QStringLiteral("Sonnet"),
             QStringLiteral("Haiku"), QStringLiteral("Anthropic"), QStringLiteral("GPT"),
             QStringLiteral("ChatGPT"), QStringLiteral("OpenAI"), QStringLiteral("GPT-4o"),
             QStringLiteral("GPT-4o mini"), QStringLiteral("Gemini"), QStringLiteral("Gemini Flash"),
             QStringLiteral("Flash Lite"), QStringLiteral("Vertex AI"), QStringLiteral("Grok"),
             QStringLiteral("xAI"), QStringLiteral("Llama"), QStringLiteral("Mistral"),
             QStringLiteral("DeepSeek"), QStringLiteral("Qwen"), QStringLiteral("Perplexity"),
             QStringLiteral("UltraThink")
         }},
        {QStringLiteral("AI 產品"),
         {
             QStringLiteral("Claude Code"), QStringLiteral("CLAUDE.md"), QStringLiteral("AGENTS.md"),
             QStringLiteral("Cursor"), QStringLiteral("Windsurf"), QStringLiteral("Copilot"),
             QStringLiteral("OpenClaw"), QStringLiteral("Manus"), QStringLiteral("Devin"),
             QStringLiteral("v0"), QStringLiteral("bolt.new"), QStringLiteral("Lovable"),
             QStringLiteral("Replit"), QStringLiteral("Codex"), QStringLiteral("NotebookLM"),
             QStringLiteral("Sora"), QStringLiteral("DALL-E"), QStringLiteral("Midjourney"),
             QStringLiteral("Flux"), QStringLiteral("Stable Diffusion"), QStringLiteral("SDXL"),
             QStringLiteral("Ideogram"), QStringLiteral("Recraft"), QStringLiteral("Adobe Firefly"),
             QStringLiteral("Aurora"), QStringLiteral("Imagen"), QStringLiteral("Nano Banana"),
             QStringLiteral("Veo"), QStringLiteral("Runway"), QStringLiteral("Pika"),
             QStringLiteral("Dream Machine"), QStringLiteral("Seedance"), QStringLiteral("Seedream"),
             QStringLiteral("Kling"), QStringLiteral("Jimeng"), QStringLiteral("Wan"),
             QStringLiteral("Hunyuan"), QStringLiteral("Hailuo"), QStringLiteral("Stability AI"),
             QStringLiteral("Black Forest Labs"), QStringLiteral("Luma AI"), QStringLiteral("MiniMax")
         }},
        {QStringLiteral("開發工具"),
         {
             QStringLiteral("GitHub"), QStringLiteral("GitLab"), QStringLiteral("VSCode"),
             QStringLiteral("Xcode"), QStringLiteral("Docker"), QStringLiteral("Kubernetes"),
             QStringLiteral("K8s"), QStringLiteral("Vercel"), QStringLiteral("Supabase"),
             QStringLiteral("Neon"), QStringLiteral("PlanetScale"), QStringLiteral("Upstash"),
             QStringLiteral("QStash"), QStringLiteral("Redis"), QStringLiteral("MongoDB"),
             QStringLiteral("Prisma"), QStringLiteral("Drizzle"), QStringLiteral("pnpm"),
             QStringLiteral("npm"), QStringLiteral("bun"), QStringLiteral("Vite"), QStringLiteral("Next.js"),
             QStringLiteral("shadcn"), QStringLiteral("Tailwind"), QStringLiteral("OpenRouter"),
             QStringLiteral("Groq"), QStringLiteral("Ollama"), QStringLiteral("Terraform"),
             QStringLiteral("Cloudflare"), QStringLiteral("Resend"), QStringLiteral("TanStack Query"),
             QStringLiteral("Zustand"), QStringLiteral("Redux"), QStringLiteral("React"),
             QStringLiteral("Vue"), QStringLiteral("Svelte"), QStringLiteral("Nuxt"), QStringLiteral("Zod"),
             QStringLiteral("tRPC"), QStringLiteral("n8n"), QStringLiteral("Zapier"), QStringLiteral("Make"),
             QStringLiteral("Homebrew"), QStringLiteral("SwiftUI"), QStringLiteral("TestFlight"),
             QStringLiteral("Playwright")
         }},
        {QStringLiteral("開發流程"),
         {
             QStringLiteral("Code Review"), QStringLiteral("PR"), QStringLiteral("Pull Request"),
             QStringLiteral("Merge Request"), QStringLiteral("CI/CD"), QStringLiteral("Deploy"),
             QStringLiteral("Rollback"), QStringLiteral("Refactor"), QStringLiteral("Hotfix"),
             QStringLiteral("Sprint")
         }},
        {QStringLiteral("術語"),
         {
             QStringLiteral("RAG"), QStringLiteral("fine-tuning"), QStringLiteral("LoRA"),
             QStringLiteral("embeddings"), QStringLiteral("transformer"), QStringLiteral("token"),
             QStringLiteral("prompt engineering"), QStringLiteral("agentic"), QStringLiteral("MCP"),
             QStringLiteral("LLM"), QStringLiteral("context window"), QStringLiteral("GEO"),
             QStringLiteral("SEO"), QStringLiteral("SEM"), QStringLiteral("STT"), QStringLiteral("TTS"),
             QStringLiteral("VAD"), QStringLiteral("OCR"), QStringLiteral("SaaS"), QStringLiteral("JWT"),
             QStringLiteral("OAuth"), QStringLiteral("API"), QStringLiteral("SDK"), QStringLiteral("CLI"),
             QStringLiteral("UI"), QStringLiteral("UX"), QStringLiteral("Pop-up"),
             QStringLiteral("Mock Data"), QStringLiteral("Telemetry"), QStringLiteral("遙測"),
             QStringLiteral("Referral"), QStringLiteral(".env"), QStringLiteral("package.json"),
             QStringLiteral("tsconfig"), QStringLiteral(".gitignore"), QStringLiteral("Dockerfile"),
             QStringLiteral("macOS"), QStringLiteral("最佳實踐")
         }},
        {QStringLiteral("語音 AI"),
         {
             QStringLiteral("Typeless"), QStringLiteral("Superwhisper"), QStringLiteral("Aqua Voice"),
             QStringLiteral("Whisper"), QStringLiteral("Wispr Flow"), QStringLiteral("Vantu"),
             QStringLiteral("潤飾"), QStringLiteral("語音轉文字")
         }},
    };
    return builtIn;
}

} // namespace vantu
