-- Neovim's own LSP client on qunlyx-ide lsp, as docs/editors.md tells a user to attach it, then
-- what a user does: open a form, see its diagnostics, fix the line, complete a value, format.
-- What the client got is written to $QUNLYX_OUT, one fact a line, for the test to compare.
local ide, form, out = os.getenv("QUNLYX_IDE"), os.getenv("QUNLYX_FORM"), os.getenv("QUNLYX_OUT")
local lines = {}
local function say(text) table.insert(lines, text) end
local function finish(code)
  local f = assert(io.open(out, "w"))
  f:write(table.concat(lines, "\n") .. "\n")
  f:close()
  vim.cmd((code == 0 and "qall!" or "cquit! " .. code))
end
local ok, err = pcall(function()
  local client_id
  vim.api.nvim_create_autocmd({ "BufReadPost", "BufNewFile" }, {
    pattern = "*.dfm",
    callback = function(args)
      client_id = client_id or vim.lsp.start_client({ name = "qunlyx", cmd = { ide, "lsp" },
                                                      root_dir = vim.fn.fnamemodify(form, ":h") })
      vim.lsp.buf_attach_client(args.buf, client_id)
    end,
  })
  vim.cmd("edit " .. vim.fn.fnameescape(form))
  local buf = vim.api.nvim_get_current_buf()
  assert(vim.wait(20000, function() return #vim.diagnostic.get(buf) > 0 end, 50), "no diagnostics came")
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    say(string.format("diagnostic %d:%d-%d:%d %s", d.lnum, d.col, d.end_lnum, d.end_col, d.message))
  end
  -- The fix is typed as a user types it: the client sends the changed range only.
  vim.api.nvim_buf_set_text(buf, 3, 4, 3, 10, { "Color" })
  assert(vim.wait(20000, function() return #vim.diagnostic.get(buf) == 0 end, 50), "the diagnostics stayed")
  say("diagnostics after the fix: 0")
  local client = vim.lsp.get_client_by_id(client_id)
  local result = client.request_sync("textDocument/completion", {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = 4, character = 12 },
  }, 20000, buf)
  assert(result and result.result, "no completion: " .. vim.inspect(result))
  local labels = {}
  for i, item in ipairs(result.result.items) do
    if i <= 4 then table.insert(labels, item.label) end
  end
  say("completion after Align = " .. table.concat(labels, " ") .. " (" .. #result.result.items .. " values)")
  vim.lsp.buf.formatting_sync(nil, 20000)
  say("formatted:")
  for _, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do say(line) end
end)
if not ok then
  say("error: " .. tostring(err))
  finish(1)
else
  finish(0)
end
